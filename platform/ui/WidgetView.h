// A view that carries a real QWidget, a child of the host window, kept over the
// view's frame as shown (through transforms, layout and animation) and with its font
// scaled like the surface. The widget is hidden while the view or an ancestor is
// hidden or at alpha 0 (no partial opacity), or the view is in no host; it takes
// keyboard focus, is drawn into render() pictures and is deleted with the view.
// Main thread.
#pragma once

#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

namespace zem::ui {

class WidgetView : public View {
    Q_OBJECT
public:
    // Takes ownership of `widget`.
    WidgetView(const QRectF& frame, QWidget* widget);
    ~WidgetView() override;

    QWidget* widget() const { return embedded.data(); }
    // The font in design points; the widget gets it scaled with the view.
    QFont designFont() const { return baseFont; }
    void setDesignFont(const QFont& font);
    // Moves, sizes, scales and shows or hides the widget as the view is shown now.
    void syncWidget();

    void draw(QPainter& painter, const QRectF& dirty) override;
    void layoutSubviews() override { syncWidget(); }
    void didMoveToHost() override;
    void frameTick(double seconds) override;

private:
    QPointer<QWidget> embedded;
    QFont baseFont;
    double appliedScale = 0;
};

} // namespace zem::ui
