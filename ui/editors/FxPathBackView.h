// The drawn signal path behind the effect editor's path labels: the upper (left)
// and lower (right) channel lines, the branch into the effect and its return (with
// feedback or crossed for the delays and flangers), and the modulation arrows of
// the modulation types, in filled one-point rectangles and small triangles. It
// draws in its own layer, so erasing the label frames cuts only its own lines. It
// draws again only after a change of type or of the modulation colour. Main thread.
#pragma once

#include "platform/ui/View.h"

#include <QColor>

namespace zem {

class FxPathBackView : public ui::View {
    Q_OBJECT
public:
    explicit FxPathBackView(const QRectF& frame = QRectF());

    int fxType() const { return type; }
    // Stores; asks for a new drawing only when the type changes.
    void setFxType(int fxType);
    QColor leftLineColor() const { return leftColour; }
    void setLeftLineColor(const QColor& colour) { leftColour = colour; }
    QColor rightLineColor() const { return rightColour; }
    void setRightLineColor(const QColor& colour) { rightColour = colour; }
    QColor modLineColor() const { return modColour; }
    // Stores; asks for a new drawing only when the colour's value changes.
    void setModLineColor(const QColor& colour);
    bool renderRequest() const { return render; }
    void setRenderRequest(bool on) { render = on; }
    // Redraws when a drawing was asked for; otherwise nothing.
    void updateUI();
    // How many times the path was drawn (for tests and diagnostics).
    int drawCount() const { return draws; }

    void draw(QPainter& painter, const QRectF& dirty) override;
    static void drawLeftArrow(QPainter& painter, const QPointF& at);
    static void drawRightArrow(QPainter& painter, const QPointF& at);
    static void drawUpArrow(QPainter& painter, const QPointF& at);
    static void drawDownArrow(QPainter& painter, const QPointF& at);

    // The lime of lit labels and of the modulation line while the effect is on.
    static QColor litColor();

private:
    void drawLowerChannel(QPainter& painter) const;
    void drawUpperChannel(QPainter& painter) const;

    bool render = true;
    int type = 0;
    int draws = 0;
    QColor leftColour;
    QColor rightColour;
    QColor modColour;
};

} // namespace zem
