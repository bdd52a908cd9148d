// A vertical wheel control drawn from the "Wheel" strip of frames: a drag that begins
// inside it moves the value, the whole range in one image height, upwards raising it;
// on release the value stays or, for a pitch wheel, springs back to 0. It follows its
// first touch only and sends TouchDown, ValueChanged for each change, and TouchUpInside
// or TouchCancel at the end. Main thread.
#pragma once

#include "platform/ui/Geometry.h"
#include "ui/controls/QZControl.h"

#include <QPointF>

namespace zem {

class ModWheelControl : public QZControl {
    Q_OBJECT
public:
    static constexpr double kSidewaysReach = 200; // points beside the image where moves still count

    explicit ModWheelControl(const QRectF& frame = QRectF());

    // The bounds inset by imageEdgeInsets: where the wheel is drawn.
    QRectF imageRect() const;
    // Clamps to minimum..maximum; sets the value and sends ValueChanged when the whole value changes.
    void changeValue(int value);
    // The frame of the image strip showing the value: 0 at the maximum, resolution - 1 at the minimum.
    int calcImageValue() const;
    void drawWheel(QPainter& painter);
    void draw(QPainter& painter, const QRectF& dirty) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

    bool tracking() const { return tracking_; }
    bool revertValueWhenTouchEnded() const { return revertValueWhenTouchEnded_; }
    void setRevertValueWhenTouchEnded(bool revert) { revertValueWhenTouchEnded_ = revert; }
    int imageResolution() const { return imageResolution_; }
    void setImageResolution(int frames);
    int initialValue() const { return initialValue_; }
    QPointF initialPosition() const { return initialPosition_; }
    ui::EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const ui::EdgeInsets& insets);

private:
    void finishTracking(ui::ControlEvent event);

    bool tracking_ = false;
    bool revertValueWhenTouchEnded_ = false;
    int imageResolution_ = 128;
    int initialValue_ = 0;
    QPointF initialPosition_;
    ui::EdgeInsets imageEdgeInsets_;
};

} // namespace zem
