/*
 * Keeps a single flag, `sine`, and derives both toggles and both pictures from it, so exactly one
 * waveform shows as on. A press goes through pushed, which stores the flag, redraws and then
 * notifies; setIsSine takes the same path without notifying.
 */
#include "ui/controls/FxWaveSelector.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

#include <QPointer>

namespace zem {

FxWaveSelector::FxWaveSelector(const QRectF& frame) : ui::Control(frame) {
    setupOutlets();
}

void FxWaveSelector::setupOutlets() {
    sinToggle = V9UIFactory::generateToggleButtonAt(QRectF(8, 12, 80, 16), QString(""), 2);
    triToggle = V9UIFactory::generateToggleButtonAt(QRectF(8, 42, 80, 16), QString(""), 2);
    sinePicture = new ui::ImageView(QRectF(36, 9, 40, 22));
    trianglePicture = new ui::ImageView(QRectF(36, 39, 40, 22));
    sinToggle->addTarget(this, ui::ValueChanged,
                         [this](ui::Control*, ui::ControlEvent) { sinButtonPushed(); });
    triToggle->addTarget(this, ui::ValueChanged,
                         [this](ui::Control*, ui::ControlEvent) { triButtonPushed(); });
    addSubview(sinToggle);
    addSubview(triToggle);
    addSubview(sinePicture);
    addSubview(trianglePicture);
    updateUI();
}

void FxWaveSelector::updateUI() {
    // Both toggles are set each time, whatever state a press left them in, so pressing the chosen
    // one cannot switch it off.
    sinToggle->setIsOn(sine);
    triToggle->setIsOn(!sine);
    const QString on = QStringLiteral("On"), off = QStringLiteral("Off");
    sinePicture->setImage(ui::Image::named(QStringLiteral("Waveform_Sine_%1").arg(sine ? on : off)));
    trianglePicture->setImage(ui::Image::named(QStringLiteral("Waveform_Triangle_%1").arg(sine ? off : on)));
}

// The flag is stored before the events go out, so handlers already read the new choice. A handler
// may delete this control, hence the guarded pointer tested before the second event.
void FxWaveSelector::pushed(bool s) {
    sine = s;
    updateUI();
    QPointer<FxWaveSelector> alive(this);
    sendActions(ui::TouchDown);
    if (alive) sendActions(ui::ValueChanged);
}

void FxWaveSelector::sinButtonPushed() {
    pushed(true);
}

void FxWaveSelector::triButtonPushed() {
    pushed(false);
}

void FxWaveSelector::setIsSine(bool s) {
    sine = s;
    updateUI();
}

} // namespace zem
