// A row of titled segments, one selected (not momentary): a touch lifted inside
// another segment selects it and sends ValueChanged. Segments are as wide as their
// titles need, the spare width shared out evenly. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QFont>
#include <QStringList>

namespace zem::ui {

class SegmentedControl : public Control {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles, const QRectF& frame = QRectF());

    int segmentCount() const { return int(titles.size()); }
    QString titleForSegment(int index) const { return titles.value(index); }
    int selectedSegmentIndex() const { return selected; }
    void setSelectedSegmentIndex(int index); // -1: none; sends nothing
    void setTintColor(const QColor& colour);
    QRectF segmentRect(int index) const;

    void draw(QPainter& painter, const QRectF& dirty) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    std::vector<double> widths() const;
    QStringList titles;
    int selected = -1;
    QColor tint;
    QFont titleFont;
};

} // namespace zem::ui
