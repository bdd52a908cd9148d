// The effect editor's choice of modulation waveform: two toggle buttons, sine above
// triangle, each with its picture lying over the strip (the pictures take no touches,
// so a touch on one presses the button under it). A press chooses its waveform and
// sends TouchDown then ValueChanged, also when unchanged; setIsSine sends nothing.
// Main thread.
#pragma once

#include "platform/ui/Control.h"

namespace zem {

namespace ui {
class ImageView;
}
class ToggleButton;

class FxWaveSelector : public ui::Control {
    Q_OBJECT
public:
    explicit FxWaveSelector(const QRectF& frame = QRectF());

    bool isSine() const { return sine; }
    void setIsSine(bool sine);

    ToggleButton* sinButton() const { return sinToggle; }
    ToggleButton* triButton() const { return triToggle; }
    ui::ImageView* wfSineImage() const { return sinePicture; }
    ui::ImageView* wfTriangleImage() const { return trianglePicture; }

    void updateUI();
    void sinButtonPushed();
    void triButtonPushed();

private:
    void setupOutlets();
    void pushed(bool sine);

    bool sine = true;
    ToggleButton* sinToggle = nullptr;
    ToggleButton* triToggle = nullptr;
    ui::ImageView* sinePicture = nullptr;
    ui::ImageView* trianglePicture = nullptr;
};

} // namespace zem
