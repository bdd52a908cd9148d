// The help view's page switch: a row of titled segments, one selected (not
// momentary); a touch lifted inside another segment selects it and sends
// ValueChanged. Each segment is as wide as its title needs plus the extra width
// given. Main thread.
#pragma once

#include "platform/ui/Control.h"

#include <QFont>
#include <QStringList>
#include <vector>

namespace zem {

class InfoSegmentedControl : public ui::Control {
    Q_OBJECT
public:
    static constexpr double kHeight = 29; // points

    explicit InfoSegmentedControl(const QStringList& titles);

    int segmentCount() const { return int(titles.size()); }
    QString titleForSegment(int index) const { return titles.value(index); }
    int selectedSegmentIndex() const { return selected; }
    void setSelectedSegmentIndex(int index); // -1: none; sends nothing
    // The width a segment needs for its title alone.
    double naturalSegmentWidth(int index) const;
    // Widens every segment by `extra` points beyond its natural width and resizes to fit.
    void setExtraSegmentWidth(double extra);
    QRectF segmentRect(int index) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void draw(QPainter& painter, const QRectF& dirty) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    QStringList titles;
    int selected = -1;
    double extraWidth = 0;
    QFont titleFont;
};

} // namespace zem
