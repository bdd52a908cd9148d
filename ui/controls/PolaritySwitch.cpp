#include "ui/controls/PolaritySwitch.h"

#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"

#include <QPainter>
#include <QPointer>

namespace zem {

namespace {

constexpr QSizeF kSignSize(22, 20);  // points, plus and minus
constexpr QSizeF kCrossSize(22, 22); // points
constexpr double kColumns[4] = {0, 21, 42, 63};

// Made by the first switch, shared by all later ones.
struct SharedImages {
    bool made = false;
    ui::Image plusOn, plusOff, crossOn, crossOff, minusOn, minusOff;
};

SharedImages& sharedImages() {
    static SharedImages images;
    return images;
}

// The plate with transparent separator lines erased from it.
void plate(QPainter& p, const QSizeF& size, std::initializer_list<QRectF> erased) {
    p.fillRect(QRectF(QPointF(0, 0), size), V9UIFactory::toggleButtonBackgroundColor());
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRectF& r : erased) p.fillRect(r, Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

PolaritySwitch::PolaritySwitch(const QRectF& frame)
    : ui::Control(frame), onsign(V9UIFactory::toggleButtonBackgroundColor()),
      onback(V9UIFactory::toggleButtonHighlightedTextColor()) {
    setupOutlets();
}

ui::Image PolaritySwitch::createPlusButtonImage(bool on) const {
    const QColor back = onback;
    return ui::Image::draw(kSignSize, [on, back](QPainter& p) {
        plate(p, kSignSize, {QRectF(0, 0, 22, 1), QRectF(0, 0, 1, 20), QRectF(21, 0, 1, 20)});
        if (on) p.fillRect(QRectF(4, 4, 14, 14), back);
        p.fillRect(QRectF(6, 10, 10, 2), Qt::black);
        p.fillRect(QRectF(10, 6, 2, 10), Qt::black);
    });
}

ui::Image PolaritySwitch::createCrossButtonImage(bool on) const {
    const QColor back = onback;
    const QColor sign = on ? onsign : QColor::fromRgbF(216.0f / 255.0f, 1.0f, 134.0f / 255.0f, 1.0f);
    return ui::Image::draw(kCrossSize, [on, back, sign](QPainter& p) {
        plate(p, kCrossSize, {QRectF(0, 0, 1, 22), QRectF(21, 0, 1, 22)});
        if (on) p.fillRect(QRectF(4, 4, 14, 14), back);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(sign, 2));
        p.drawLine(QPointF(7, 7), QPointF(15, 15));
        p.drawLine(QPointF(15, 7), QPointF(7, 15));
    });
}

ui::Image PolaritySwitch::createMinusButtonImage(bool on) const {
    const QColor back = onback;
    return ui::Image::draw(kSignSize, [on, back](QPainter& p) {
        plate(p, kSignSize, {QRectF(0, 19, 22, 1), QRectF(0, 0, 1, 20), QRectF(21, 0, 1, 20)});
        if (on) p.fillRect(QRectF(4, 2, 14, 14), back);
        p.fillRect(QRectF(6, 8, 10, 2), Qt::black);
    });
}

void PolaritySwitch::setupOutlets() {
    SharedImages& images = sharedImages();
    if (!images.made) {
        images.plusOn = createPlusButtonImage(true);
        images.plusOff = createPlusButtonImage(false);
        images.crossOn = createCrossButtonImage(true);
        images.crossOff = createCrossButtonImage(false);
        images.minusOn = createMinusButtonImage(true);
        images.minusOff = createMinusButtonImage(false);
        images.made = true;
    }
    struct Row {
        ToggleButton*& button;
        QRectF frame;
        ui::Image on, off;
        const char* name;
        void (PolaritySwitch::*pushed)();
    };
    const Row rows[] = {
        {plus, QRectF(0, 0, 22, 20), images.plusOn, images.plusOff, "plus",
         &PolaritySwitch::plusButtonPushed},
        {cross, QRectF(0, 20, 22, 22), images.crossOn, images.crossOff, "neutral",
         &PolaritySwitch::crossButtonPushed},
        {minus, QRectF(0, 42, 22, 20), images.minusOn, images.minusOff, "minus",
         &PolaritySwitch::minusButtonPushed},
    };
    for (const Row& row : rows) {
        row.button = new ToggleButton(row.frame);
        row.button->setOnImage(row.on);
        row.button->setOffImage(row.off);
        row.button->setAccessibilityLabel(QString::fromLatin1(row.name));
        row.button->setAccessibilityLanguage(QStringLiteral("en-US"));
        const auto handler = row.pushed;
        row.button->addTarget(this, ui::TouchDown,
                              [this, handler](ui::Control*, ui::ControlEvent) { (this->*handler)(); });
        addSubview(row.button);
    }
    updateUI();
}

void PolaritySwitch::updateUI() {
    plus->setIsOn(currentPolarity == 1);
    cross->setIsOn(currentPolarity == 0);
    minus->setIsOn(currentPolarity == -1);
}

void PolaritySwitch::pushed(int polarity) {
    currentPolarity = polarity;
    updateUI();
    QPointer<PolaritySwitch> alive(this);
    sendActions(ui::TouchDown);
    if (alive) sendActions(ui::ValueChanged);
}

void PolaritySwitch::plusButtonPushed() {
    pushed(1);
}

void PolaritySwitch::crossButtonPushed() {
    pushed(0);
}

void PolaritySwitch::minusButtonPushed() {
    pushed(-1);
}

void PolaritySwitch::setPolarity(int polarity) {
    currentPolarity = polarity;
    updateUI();
}

// --- ADSRPolaritySwitch ---

ADSRPolaritySwitch::ADSRPolaritySwitch(const QRectF& frame) : ui::View(frame) {
    setupOutlets();
}

void ADSRPolaritySwitch::setupOutlets() {
    PolaritySwitch** segments[4] = {&attack, &decay, &sustain, &release};
    for (int i = 0; i < 4; ++i) {
        *segments[i] = new PolaritySwitch(QRectF(kColumns[i], 0, 22, 62));
        addSubview(*segments[i]);
    }
}

} // namespace zem
