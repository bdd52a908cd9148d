/*
 * Lays out and paints an HTML page in a scroll view and reports taps on its links. setHtml parses
 * the page, relayout fits it to the view's width and sets the scrollable height, and draw paints
 * the laid-out document. A touch that ends without scrolling is looked up in the same layout.
 */
#include "ui/info/InfoPageView.h"

#include "platform/ui/Font.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/Touch.h"
#include "ui/info/HelpAddress.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>

namespace zem {

QVariant HelpDocument::loadResource(int type, const QUrl& name) {
    const QUrl resolved = baseUrl().isValid() ? baseUrl().resolved(name) : name;
    const HelpAddress a = HelpAddress::resolve(resolved.toString());
    if (a.kind != HelpAddress::Kind::Local) return QVariant(); // nothing from elsewhere
    return QTextDocument::loadResource(type, a.url);
}

InfoPageView::InfoPageView(const QRectF& frame) : ui::ScrollView(frame) {
    document.setDefaultFont(ui::font(QStringLiteral("Helvetica"), 15));
    document.setDocumentMargin(kMargin);
    setBackgroundColor(ui::systemColor(ui::SystemColor::Background));
}

void InfoPageView::setHtml(const QString& html, const QUrl& base) {
    document.setBaseUrl(base);
    // Base URL and style sheet must both precede setHtml: the first locates images and style
    // sheets, and Qt applies the default style sheet only while parsing.
    document.setDefaultStyleSheet(QStringLiteral("body { color: %1; } a { color: %2; }")
                                      .arg(ui::systemColor(ui::SystemColor::Label).name(),
                                           ui::systemColor(ui::SystemColor::Tint).name()));
    document.setHtml(html);
    // No width equals -1, so new text is laid out even when the view kept its size.
    laidOutWidth = -1;
    relayout();
    setContentOffset(QPointF(0, 0));
    setNeedsDisplay();
}

void InfoPageView::relayout() {
    const double width = bounds().width();
    // Layout passes that leave the width alone skip the costly text layout.
    if (width == laidOutWidth) return;
    laidOutWidth = width;
    document.setTextWidth(width);
    setContentSize(QSizeF(width, document.size().height()));
}

void InfoPageView::layoutSubviews() {
    relayout();
    ui::ScrollView::layoutSubviews();
}

void InfoPageView::draw(QPainter& painter, const QRectF& dirty) {
    ui::ScrollView::draw(painter, dirty);
    painter.save();
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = dirty;
    // Colours text that has no colour of its own.
    context.palette.setColor(QPalette::Text, ui::systemColor(ui::SystemColor::Label));
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

QString InfoPageView::anchorAt(const QPointF& point) const {
    return document.documentLayout()->anchorAt(point);
}

void InfoPageView::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    ui::ScrollView::touchesBegan(touches, event);
    if (!touches.empty()) touchStart = (*touches.begin())->locationIn(this);
}

void InfoPageView::touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    ui::ScrollView::touchesEnded(touches, event);
    // A touch that scrolled the page is not a click.
    if (touches.empty() || isDragging()) return;
    const QPointF end = (*touches.begin())->locationIn(this);
    if (QLineF(touchStart, end).length() > kDragThreshold) return;
    // The link is the one under the lifted finger, and its address is passed on as written in the
    // page, so the receiver has to resolve it.
    const QString anchor = anchorAt(end);
    if (!anchor.isEmpty() && onLinkClicked) onLinkClicked(QUrl(anchor));
}

} // namespace zem
