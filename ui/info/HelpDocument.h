// The document of the help view's pages: images and style sheets load only from
// inside the resource folder (HelpAddress's rule), never from elsewhere or the
// network. Main thread.
#pragma once

#include <QTextDocument>

namespace zem {

class HelpDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace zem
