// The sign of an envelope or modulation amount: a 22 x 62 column of three toggle
// buttons, plus (+1), neutral cross (0) and minus (-1), exactly one of them on. A
// press sets its polarity and sends TouchDown then ValueChanged, also when the
// polarity stays; setPolarity sends nothing. The six button images are drawn once
// per process, with the first switch's colours, and shared by every switch.
// ADSRPolaritySwitch puts four of them side by side for the envelope segments.
// Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <QColor>

namespace zem {

class ToggleButton;

class PolaritySwitch : public ui::Control {
    Q_OBJECT
public:
    explicit PolaritySwitch(const QRectF& frame = QRectF());

    int polarity() const { return currentPolarity; }
    // Any value other than -1, 0, 1 turns all three buttons off.
    void setPolarity(int polarity);

    ToggleButton* plusButton() const { return plus; }
    ToggleButton* crossButton() const { return cross; }
    ToggleButton* minusButton() const { return minus; }
    QColor onsignColor() const { return onsign; }
    void setOnsignColor(const QColor& c) { onsign = c; }
    QColor onbackColor() const { return onback; }
    void setOnbackColor(const QColor& c) { onback = c; }

    void updateUI();
    void plusButtonPushed();
    void crossButtonPushed();
    void minusButtonPushed();

    // The button images with this switch's colours.
    ui::Image createPlusButtonImage(bool on) const;
    ui::Image createCrossButtonImage(bool on) const;
    ui::Image createMinusButtonImage(bool on) const;

private:
    void setupOutlets();
    void pushed(int polarity);

    int currentPolarity = 0;
    QColor onsign;
    QColor onback;
    ToggleButton* plus = nullptr;
    ToggleButton* cross = nullptr;
    ToggleButton* minus = nullptr;
};

class ADSRPolaritySwitch : public ui::View {
    Q_OBJECT
public:
    explicit ADSRPolaritySwitch(const QRectF& frame = QRectF());

    PolaritySwitch* attacksw() const { return attack; }
    PolaritySwitch* decaysw() const { return decay; }
    PolaritySwitch* sustainsw() const { return sustain; }
    PolaritySwitch* releasesw() const { return release; }
    PolaritySwitch* attackSwitch() const { return attack; }
    PolaritySwitch* decaySwitch() const { return decay; }
    PolaritySwitch* sustainSwitch() const { return sustain; }
    PolaritySwitch* releaseSwitch() const { return release; }

    static QSizeF desiredSize() { return QSizeF(85, 62); }

private:
    void setupOutlets();

    PolaritySwitch* attack = nullptr;
    PolaritySwitch* decay = nullptr;
    PolaritySwitch* sustain = nullptr;
    PolaritySwitch* release = nullptr;
};

} // namespace zem
