/*
 * Builds the styled controls, frames and labels of the pages and draws the small plate images some
 * of them show. The colours, one font and two default toggle images sit in a single object that
 * the first call to ensureSingleton creates, and the static getters hand out copies of them. The
 * generate methods take their shared colours from those getters and then set the sizes, insets and
 * texts of the new view. No pointer to a generated view is kept here, so the caller must place or
 * delete it.
 */
#include "ui/controls/V9UIFactory.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/SlideValueButton.h"
#include "ui/controls/Tevrin.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/ValueSlider.h"

#include <QPainter>
#include <cmath>

namespace zem {

namespace {

// Components k / 255 and the alphas in single precision, as the designs give them.
QColor rgb(int r, int g, int b, float alpha = 1.0f) {
    // The casts matter: 216 / 255 is 0 in integers but about 0.847 in floats. Components are
    // expected in 0 to 255 and alpha in 0 to 1.
    return QColor::fromRgbF(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, alpha);
}

QColor white(float alpha) {
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, alpha);
}

const QString kFutura = QStringLiteral("Futura");
constexpr double kFunctionLabelSize = 10;           // points
constexpr double kGroupTitleInset = 12;             // points
constexpr double kFootMarkerLine = 2;               // points
constexpr double kFootMarkerLabelWidth = 80;        // points
constexpr QSizeF kToggleImageSize(20, 20);          // points
constexpr QSizeF kADSRLabelSize(22, 12);            // points
// Left edges of the four letters. The step is 21 but a label is 22 wide, so neighbours share one
// point: 0 to 22, then 21 to 43. The last label ends at 63 + 22 = 85.
constexpr double kADSRColumns[4] = {0, 21, 42, 63}; // points

// Spoken name of a title, so that "Filter" is announced as "Filter section".
QString sectionLabel(const QString& text) {
    return QStringLiteral("%1 section").arg(text);
}

// Common base of the text labels made here. Callers adjust the result afterwards, so a later
// setter wins over the values given here, as with the background of a subgroup title or the colour
// of a gray label. The accessibility label equals the text until a caller replaces it.
ui::Label* label(const QRectF& frame, const QString& text, double size, double kerning) {
    auto* l = new ui::Label(frame, text);
    l->setBackgroundColor(Qt::transparent);
    l->setFont(ui::font(kFutura, size));
    l->setTextColor(V9UIFactory::titleLabelColor());
    l->setKerning(kerning);
    l->setAccessibilityLabel(text);
    return l;
}

ui::View* colourView(const QRectF& frame, const QColor& colour) {
    auto* v = new ui::View(frame);
    v->setBackgroundColor(colour);
    return v;
}

} // namespace

// Takes its colours from rgb and white and its font from ui::font, not from the static getters:
// those go through ensureSingleton, which is still creating this object while the constructor
// runs.
V9UIFactory::V9UIFactory()
    : backgroundColorObject(rgb(32, 36, 41, 0.0f)), transparentBackgroundColorObject(white(0.15f)),
      knobBackgroundColorObject(rgb(66, 80, 52, 0.6f)), knobTipColorObject(rgb(132, 177, 39)),
      knobColorObject(rgb(216, 255, 134)), envelopeBackgroundColorObject(rgb(6, 7, 8, 0.4f)),
      titleLabelColorObject(white(0.9f)), subgroupHeaderColorObject(rgb(66, 80, 52, 0.6f)),
      subgroupBackgroundColorObject(rgb(20, 20, 20)), subgroupDisableBackgroundColorObject(rgb(7, 7, 7)),
      toggleButtonBackgroundColorObject(rgb(66, 80, 52, 0.6f)),
      toggleButtonHighlitedTextColorObject(rgb(216, 255, 134)), toggleButtonTextColorObject(rgb(66, 80, 52)),
      functionLabelFontObject(ui::font(kFutura, 12)) {}

V9UIFactory& V9UIFactory::ensureSingleton() {
    // The lambda runs once, when the static is initialised, so both images are stored before a
    // caller receives the instance. Later calls only return the same object.
    static V9UIFactory* instance = [] {
        auto* factory = new V9UIFactory(); // lives until the process ends
        // The images draw with the colours above, so they come once those exist.
        factory->toggleButtonDefaultOnImageObject = createToggleButtonImage(kToggleImageSize, true);
        factory->toggleButtonDefaultOffImageObject = createToggleButtonImage(kToggleImageSize, false);
        return factory;
    }();
    return *instance;
}

// Like the getters below it, this returns a copy, so changing the result does not alter the shared
// style. Whichever getter is called first builds the whole singleton.
QColor V9UIFactory::backgroundColor() {
    return ensureSingleton().backgroundColorObject;
}
QColor V9UIFactory::transparentBackgroundColor() {
    return ensureSingleton().transparentBackgroundColorObject;
}
QColor V9UIFactory::knobBackgroundColor() {
    return ensureSingleton().knobBackgroundColorObject;
}
QColor V9UIFactory::knobTipColor() {
    return ensureSingleton().knobTipColorObject;
}
QColor V9UIFactory::knobColor() {
    return ensureSingleton().knobColorObject;
}
QColor V9UIFactory::envelopeBackgroundColor() {
    return ensureSingleton().envelopeBackgroundColorObject;
}
QColor V9UIFactory::titleLabelColor() {
    return ensureSingleton().titleLabelColorObject;
}
QColor V9UIFactory::subgroupHeaderColor() {
    return ensureSingleton().subgroupHeaderColorObject;
}
QColor V9UIFactory::subgroupBackgroundColor() {
    return ensureSingleton().subgroupBackgroundColorObject;
}
QColor V9UIFactory::subgroupDisableBackgroundColor() {
    return ensureSingleton().subgroupDisableBackgroundColorObject;
}
QColor V9UIFactory::toggleButtonBackgroundColor() {
    return ensureSingleton().toggleButtonBackgroundColorObject;
}
QColor V9UIFactory::toggleButtonHighlightedTextColor() {
    return ensureSingleton().toggleButtonHighlitedTextColorObject;
}
QColor V9UIFactory::toggleButtonTextColor() {
    return ensureSingleton().toggleButtonTextColorObject;
}
QFont V9UIFactory::functionLabelFont() {
    return ensureSingleton().functionLabelFontObject;
}
ui::Image V9UIFactory::toggleButtonDefaultOnImage() {
    return ensureSingleton().toggleButtonDefaultOnImageObject;
}
ui::Image V9UIFactory::toggleButtonDefaultOffImage() {
    return ensureSingleton().toggleButtonDefaultOffImageObject;
}

// The title colour is set for the normal state only, and the accessibility label repeats the
// title, so code that later changes the title must update both.
ui::Button* V9UIFactory::generateTitledButtonAt(const QRectF& frame, const QString& text, double fontSize) {
    auto* button = new ui::Button(frame, ui::ButtonType::System);
    button->setBackgroundColor(toggleButtonBackgroundColor());
    // The plate is the background colour alone; the system look's own plate shows only
    // while pressed, as a shade over it.
    button->setTintColor(QColor(0, 0, 0, 0));
    button->setUserInteractionEnabled(true);
    button->titleLabel()->setFont(ui::font(kFutura, fontSize));
    button->setTitle(text, ui::StateNormal);
    button->setTitleColor(knobColor(), ui::StateNormal);
    button->setAccessibilityLabel(text);
    return button;
}

ui::Button* V9UIFactory::generateFxButtonAt(const QRectF& frame, const QString& text) {
    return generateTitledButtonAt(frame, text, 14);
}

// Same translucent white as the subgroup frame; the rounded corners of radius 6 are what set a
// group apart.
ui::View* V9UIFactory::generateGroupFrameAt(const QRectF& frame) {
    ui::View* v = colourView(frame, transparentBackgroundColor());
    v->setCornerRadius(6);
    return v;
}

// The strip is a plain view with the label inside it, which gives the text a left margin while the
// dimmed background spans the full width. The label uses the strip's own coordinates, so the
// frame's origin plays no part in it. With a width of 200 the label starts at 12, is 188 wide and
// ends flush with the right edge.
ui::View* V9UIFactory::generateGroupTitleAt(const QRectF& frame, const QString& text) {
    ui::View* strip = colourView(frame, QColor::fromRgbF(0, 0, 0, 0.2f));
    ui::Label* title =
        label(QRectF(kGroupTitleInset, 0, frame.width() - kGroupTitleInset, frame.height()), text, 14, 0.6);
    // Replaces the plain text that label() set, so that the title is announced as a section.
    title->setAccessibilityLabel(sectionLabel(text));
    strip->addSubview(title);
    return strip;
}

ui::View* V9UIFactory::generateSubgroupFrameAt(const QRectF& frame) {
    return colourView(frame, transparentBackgroundColor());
}

// Here the label is itself the strip: its transparent background is replaced by the dimmed one and
// the text is centred, so no margin and no inner view are needed.
ui::Label* V9UIFactory::generateSubgroupTitleAt(const QRectF& frame, const QString& text) {
    ui::Label* title = label(frame, text, 12, 0.6);
    title->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.2f));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setAccessibilityLabel(sectionLabel(text));
    return title;
}

// Uses 10-point text, not the 12-point font that functionLabelFont returns. The foot marker relies
// on the same size constant to place its caption.
ui::Label* V9UIFactory::generateFunctionLabelAt(const QRectF& frame, const QString& text,
                                                Qt::Alignment alignment) {
    ui::Label* l = label(frame, text, kFunctionLabelSize, 0.5);
    l->setNumberOfLines(0);
    l->setTextAlignment(alignment);
    return l;
}

ui::Label* V9UIFactory::generateGrayFunctionLabelAt(const QRectF& frame, const QString& text,
                                                    Qt::Alignment alignment) {
    // Only the colour differs from a function label: white at alpha 0.6 instead of 0.9. Changes to
    // size, kerning or line count there carry over to this one.
    ui::Label* l = generateFunctionLabelAt(frame, text, alignment);
    l->setTextColor(white(0.6f));
    return l;
}

ui::Label* V9UIFactory::generateGlobalLabelAt(const QRectF& frame, const QString& text,
                                              Qt::Alignment alignment) {
    ui::Label* l = label(frame, text, 12, 0.5);
    l->setNumberOfLines(0);
    l->setTextAlignment(alignment);
    return l;
}

// The letters stand at fixed columns and do not scale with the frame, so the frame should be at
// least 85 points wide and 12 high to enclose them.
ui::View* V9UIFactory::generateADSRLabelAt(const QRectF& frame) {
    auto* v = new ui::View(frame);
    const QString letters[4] = {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("S"),
                                QStringLiteral("R")};
    const QString names[4] = {QStringLiteral("attack"), QStringLiteral("decay"), QStringLiteral("sustain"),
                              QStringLiteral("release")};
    for (int i = 0; i < 4; ++i) {
        ui::Label* l = generateFunctionLabelAt(QRectF(QPointF(kADSRColumns[i], 0), kADSRLabelSize),
                                               letters[i], Qt::AlignHCenter);
        // The full word replaces the single letter as the accessibility label, so "attack" is
        // announced rather than "A".
        l->setAccessibilityLabel(names[i]);
        v->addSubview(l);
    }
    return v;
}

ui::View* V9UIFactory::generateFootMarkerAt(const QRectF& frame, const QString& text) {
    auto* v = new ui::View(frame);
    const double w = frame.width(), h = frame.height();
    // Both lines cover the 2 by 2 corner at the bottom right. Their colour has alpha 0.6, so the
    // corner is denser there: 1 - 0.4 x 0.4 = 0.84.
    v->addSubview(
        colourView(QRectF(0, h - kFootMarkerLine, w, kFootMarkerLine), toggleButtonBackgroundColor()));
    v->addSubview(
        colourView(QRectF(w - kFootMarkerLine, 0, kFootMarkerLine, h), toggleButtonBackgroundColor()));
    // Half the height left over by the text size, cut to whole points, becomes the gap right of
    // the caption. For h = 25 that is 7.5, cut to 7, so the caption's right edge lies at w - 7 and
    // its left edge at w - 87.
    const double shift = std::trunc((h - kFunctionLabelSize) / 2);
    v->addSubview(generateFunctionLabelAt(
        QRectF(w - kFootMarkerLabelWidth - shift, 0, kFootMarkerLabelWidth, h), text, Qt::AlignRight));
    return v;
}

// Draws in points on whatever scale the painter carries. The painter's state is saved and
// restored, so the pen, brush and render hint set here do not leak to the caller.
void V9UIFactory::drawToggleButton(QPainter& p, const QSizeF& size, bool on) {
    const QRectF plate(QPointF(0, 0), size);
    p.save();
    p.fillRect(plate, toggleButtonBackgroundColor());
    // The thinnest line the device draws: one pixel, kept inside the image.
    const double pixel = 1.0 / std::max(1e-6, ui::transformScale(p.worldTransform()));
    QPen hairline(Qt::black, 0);
    hairline.setCosmetic(true);
    p.setPen(hairline);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    // A line is centred on its path, so the path moves in by half a pixel on each side, 0.25
    // points at scale 2. On the plate's edge itself, half the line would fall outside the image.
    p.drawRect(plate.adjusted(pixel / 2, pixel / 2, -pixel / 2, -pixel / 2));
    // The value colour is opaque and drawn last, so an "on" image hides both the plate and its
    // border.
    if (on) p.fillRect(plate, knobColor());
    p.restore();
}

ui::Image V9UIFactory::createToggleButtonImage(const QSizeF& size, bool on) {
    // The size and state are captured by value because the image can be drawn again at another
    // scale after this call has returned.
    return ui::Image::draw(size, [size, on](QPainter& p) { drawToggleButton(p, size, on); });
}

// The fill reaches the edges of the rectangle and the stroke goes over it, so a transparent stroke
// leaves a plain filled plate without a border.
void V9UIFactory::drawTinyButton(QPainter& p, const QSizeF& size, const QColor& stroke, const QColor& fill) {
    p.save();
    p.setPen(QPen(stroke, 2));
    p.setBrush(fill);
    p.drawRect(QRectF(QPointF(0, 0), size));
    p.restore();
}

ui::Image V9UIFactory::createEnvelopeButtonImage(const QSizeF& size, const QColor& stroke,
                                                 const QColor& fill) {
    return ui::Image::draw(size,
                           [size, stroke, fill](QPainter& p) { drawTinyButton(p, size, stroke, fill); });
}

// --- Knobs and toggle buttons ---

namespace {

constexpr double kKnobHoleRadius = 24; // points
constexpr double kKnobLabelSize = 16;  // points
constexpr int kKnobFirstValue = 96;
constexpr double kToggleCaptionSize = 10; // points
constexpr double kTinyCaptionSize = 10;   // points
constexpr double kTinyKerning = 0.6;      // points
constexpr double kCaptionGap = 6;         // points between the square and the caption

} // namespace

RotaryKnob* V9UIFactory::generateRotaryKnobAt(const QRectF& frame) {
    auto* knob = new RotaryKnob(frame);
    knob->setHoleRadius(kKnobHoleRadius);
    knob->setKnobBackgroundColor(knobBackgroundColor());
    knob->setKnobTipColor(knobTipColor());
    knob->setKnobColor(knobColor());
    knob->valueLabel()->setFont(ui::font(kFutura, kKnobLabelSize));
    // The knob starts at 96, so the caller must set the real value when it differs.
    knob->setValue(kKnobFirstValue);
    return knob;
}

// The images come first because they are needed even without a caption. The returned button then
// differs by alignment in where the caption sits and how it shows the "on" state.
ToggleButton* V9UIFactory::generateToggleButtonAt(const QRectF& frame, const QString& text, int alignment) {
    auto* button = new ToggleButton(frame);
    // Only a height of exactly 20 takes the shared pair; 20.5 already gets its own images. The
    // width does not matter, since the plate is a square of the button's height.
    if (frame.height() == kToggleImageSize.height()) {
        button->setOnImage(toggleButtonDefaultOnImage());
        button->setOffImage(toggleButtonDefaultOffImage());
    } else {
        const QSizeF square(frame.height(), frame.height());
        button->setOnImage(createToggleButtonImage(square, true));
        button->setOffImage(createToggleButtonImage(square, false));
    }
    // Tests for a null string, not an empty one: an empty but non-null text still goes through the
    // caption and accessibility setup below.
    if (text.isNull()) return button;
    ui::Label* caption = button->label();
    caption->setFont(ui::font(kFutura, kToggleCaptionSize));
    caption->setText(text);
    button->setIsAccessibilityElement(true);
    button->setAccessibilityLabel(text);
    button->setAccessibilityLanguage(QStringLiteral("en-US"));
    if (alignment == 1) {
        caption->setTextAlignment(Qt::AlignCenter);
        caption->setTextColor(toggleButtonHighlightedTextColor());
        // The caption lies over the image here, and the "on" image has the same colour as the
        // highlighted text, so the caption must turn black to stay readable.
        caption->setHighlightedTextColor(Qt::black);
    } else {
        caption->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        caption->setTextColor(toggleButtonTextColor());
        caption->setHighlightedTextColor(toggleButtonHighlightedTextColor());
        // Insets run top, left, bottom, right. For a 100 by 20 button the right inset of 80 leaves
        // a 20-point square for the image, and the text starts at 20 + 6 = 26.
        button->setImageEdgeInsets(ui::EdgeInsets{0, 0, 0, frame.width() - frame.height()});
        button->setTextEdgeInsets(ui::EdgeInsets{0, frame.height() + kCaptionGap, 0, 0});
    }
    return button;
}

// No images are set, so the state shows in the caption colour alone: dim when off, lit when on.
ToggleButton* V9UIFactory::generateTinySwitchButtonAt(const QRectF& frame, const QString& text) {
    auto* button = new ToggleButton(frame);
    ui::Label* caption = button->label();
    caption->setKerning(kTinyKerning);
    caption->setFont(ui::font(QStringLiteral("Futura-Medium"), kTinyCaptionSize));
    caption->setText(text);
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setTextColor(toggleButtonTextColor());
    caption->setHighlightedTextColor(toggleButtonHighlightedTextColor());
    button->setIsOn(false);
    button->setAccessibilityLabel(text);
    button->setAccessibilityLanguage(QStringLiteral("en-US"));
    return button;
}

ToggleButton* V9UIFactory::generateTinyEnvelopeSelectButtonAt(const QRectF& frame, const QString& text) {
    // Identical to the tiny switch, so a change made there also changes this button.
    return generateTinySwitchButtonAt(frame, text);
}

ToggleButton* V9UIFactory::generateTinyEnvelopeButtonAt(const QRectF& frame, const QString& text) {
    auto* button = new ToggleButton(frame);
    const QColor lit = toggleButtonHighlightedTextColor();
    // The pair swaps its colours with the state: a lit plate under black text when on, a black
    // plate with a lit border and lit text when off. Both images are made anew for each button at
    // its own size, so nothing is shared between buttons.
    button->setOnImage(createEnvelopeButtonImage(frame.size(), Qt::transparent, lit));
    button->setOffImage(createEnvelopeButtonImage(frame.size(), lit, Qt::black));
    ui::Label* caption = button->label();
    caption->setFont(ui::font(QStringLiteral("Futura-Medium"), kTinyCaptionSize));
    caption->setText(text);
    caption->setTextAlignment(Qt::AlignCenter);
    caption->setTextColor(lit);
    caption->setHighlightedTextColor(Qt::black);
    button->setIsOn(false);
    button->setAccessibilityLabel(text);
    button->setAccessibilityLanguage(QStringLiteral("en-US"));
    return button;
}

// --- Sliders and the slide value button ---

namespace {

constexpr double kSliderBarHeight = 16;   // points at the bottom of a generated slider
constexpr double kSliderLabelSize = 12;   // points
constexpr double kTevrinLabelShare = 0.6; // the labels start this far across
constexpr double kSlideButtonLabelSize = 14;
constexpr int kSlideButtonInitialValue = 96;

} // namespace

ValueSlider* V9UIFactory::generateSliderAt(const QRectF& frame) {
    auto* s = new ValueSlider(frame);
    // Splits the frame into a label area above and a bar below. For 125 by 40 the label starts at
    // 62, 62.5 cut to a whole point, and ends 16 above the bottom; the bar's top inset is 40 - 16
    // = 24. A frame lower than 16 points would make that inset negative.
    s->setValueInsets({0, std::trunc(frame.width() / 2), kSliderBarHeight, 0});
    s->setSliderInsets({frame.height() - kSliderBarHeight, 0, 0, 0});
    s->setSliderBackgroundColor(knobBackgroundColor());
    s->setSliderColor(knobColor());
    s->setSliderTipColor(knobTipColor());
    s->valueLabel()->setFont(ui::font(kFutura, kSliderLabelSize));
    return s;
}

Tevrin* V9UIFactory::generateTevrinAt(const QRectF& frame) {
    auto* t = new Tevrin(frame);
    // Same split as the slider, but the labels start at 60 % of the width: 121 gives 72.6, cut to
    // 72, leaving 49 points. One set of insets serves both labels.
    t->setValueInsets({0, std::trunc(frame.width() * kTevrinLabelShare), kSliderBarHeight, 0});
    t->setSliderInsets({frame.height() - kSliderBarHeight, 0, 0, 0});
    t->setSliderBackgroundColor(knobBackgroundColor());
    t->setSliderColor(knobColor());
    t->lowerValueLabel()->setFont(ui::font(kFutura, kSliderLabelSize));
    t->upperValueLabel()->setFont(ui::font(kFutura, kSliderLabelSize));
    return t;
}

SlideValueButton* V9UIFactory::generateSlideValueButtonAt(const QRectF& frame) {
    auto* b = new SlideValueButton(frame);
    b->setButtonBackgroundColor(toggleButtonBackgroundColor());
    ui::Label* l = b->valueLabel();
    l->setFont(ui::font(kFutura, kSlideButtonLabelSize));
    l->setTextColor(knobColor());
    // Starts at 96 like the knob, so the caller sets the real value afterwards.
    b->setValue(kSlideButtonInitialValue);
    return b;
}

} // namespace zem
