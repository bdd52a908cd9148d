// Catches the addresses handed to the desktop (QDesktopServices::openUrl) for the
// schemes http, https and file while it lives, so that a test sees them and nothing
// is opened. Main thread.
#pragma once

#include <QObject>
#include <QUrl>
#include <vector>

namespace zem::test {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    std::vector<QUrl> urls;

public slots:
    void openUrl(const QUrl& url) { urls.push_back(url); }
};

} // namespace zem::test
