// A local page on an embedded QTextBrowser. A link click goes to onLinkClicked and
// is never followed by the browser itself, so the owner decides what may open.
// Main thread.
#pragma once

#include "platform/ui/WidgetView.h"

#include <QUrl>
#include <functional>

class QTextBrowser;

namespace zem::ui {

class TextBrowserView : public WidgetView {
    Q_OBJECT
public:
    explicit TextBrowserView(const QRectF& frame = QRectF());

    QTextBrowser* browser() const;
    // Shows the page at a local file (its images and style sheets relative to it).
    bool loadFile(const QString& path);
    void setHtml(const QString& html);

    std::function<void(const QUrl& url)> onLinkClicked;
};

} // namespace zem::ui
