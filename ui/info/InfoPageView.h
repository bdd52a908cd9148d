// The help view's page: local HTML (the subset Qt's rich text renders, no scripts)
// drawn from a QTextDocument in a vertical scroll view. A tap on a link goes to
// onLinkClicked and is never followed by the view itself, so its owner decides what
// may open. Main thread.
#pragma once

#include "platform/ui/ScrollView.h"

#include <QTextDocument>
#include <QUrl>
#include <functional>

namespace zem {

// A page's document: images and style sheets load only from inside the resource folder.
class HelpDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;
    QVariant loadResource(int type, const QUrl& name) override;
};

class InfoPageView : public ui::ScrollView {
    Q_OBJECT
public:
    static constexpr double kMargin = 16; // points around the text

    explicit InfoPageView(const QRectF& frame = QRectF());

    // Shows `html`, its relative links and images resolved against `base`.
    void setHtml(const QString& html, const QUrl& base = QUrl());
    QString plainText() const { return document.toPlainText(); }
    QUrl baseUrl() const { return document.baseUrl(); }
    HelpDocument* textDocument() { return &document; }
    // The link under a point of the view's own coordinates; empty when none.
    QString anchorAt(const QPointF& point) const;

    std::function<void(const QUrl& url)> onLinkClicked;

    void draw(QPainter& painter, const QRectF& dirty) override;
    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    void relayout();
    HelpDocument document;
    double laidOutWidth = -1;
    QPointF touchStart;
};

} // namespace zem
