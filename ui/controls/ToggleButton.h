// A two-state button that flips at touch-down: it shows its off image, or its on
// image while on, and an optional caption whose highlighted (on) colour follows the
// state. Touch-down inside flips it and sends TouchDown then ValueChanged; the lift
// sends TouchUpInside inside the bounds, else TouchUpOutside, and never undoes the
// flip; a cancel sends TouchUpOutside. setIsOn sends nothing. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace zem {

namespace ui {
class ImageView;
class Label;
} // namespace ui

class ToggleButton : public ui::Control {
    Q_OBJECT
public:
    explicit ToggleButton(const QRectF& frame = QRectF());
    ~ToggleButton() override;

    bool isOn() const { return isButtonOn; }
    void setIsOn(bool on);

    ui::ImageView* imageView() const { return picture; }
    // The caption, made on first request at the bounds inset by textEdgeInsets.
    ui::Label* label();
    ui::Label* textLabel() const { return caption; }

    ui::Image onImage() const;
    void setOnImage(const ui::Image& image);
    ui::Image offImage() const;
    void setOffImage(const ui::Image& image);

    ui::EdgeInsets imageEdgeInsets() const { return imageInsets; }
    void setImageEdgeInsets(const ui::EdgeInsets& insets);
    ui::EdgeInsets textEdgeInsets() const { return textInsets; }
    void setTextEdgeInsets(const ui::EdgeInsets& insets);
    // Stored for callers; not used for layout.
    ui::EdgeInsets contentEdgeInsets() const { return contentInsets; }
    void setContentEdgeInsets(const ui::EdgeInsets& insets) { contentInsets = insets; }

    void touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::TouchEvent& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::TouchEvent& event) override;

private:
    void prepareLabel();

    bool isButtonOn = false;
    ui::ImageView* picture = nullptr;
    ui::Label* caption = nullptr;
    ui::EdgeInsets imageInsets;
    ui::EdgeInsets textInsets;
    ui::EdgeInsets contentInsets;
};

} // namespace zem
