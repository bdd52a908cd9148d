// The style book: one lazily built singleton holds the shared colours, the function
// label font and the default toggle images; static members make the styled buttons,
// frames, titles and labels every page uses and draw the small plate images.
// Generated views are new and belong to whoever adds them to a tree. Main thread.
#pragma once

#include "platform/ui/Image.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zem {

class RotaryKnob;
class ToggleButton;

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

class SlideValueButton;
class Tevrin;
class ValueSlider;

class V9UIFactory {
public:
    // The instance, made on first use and kept for the life of the process.
    static V9UIFactory& ensureSingleton();

    // --- Colours ---
    static QColor backgroundColor();                  // RGB (32, 36, 41), alpha 0
    static QColor transparentBackgroundColor();       // white, alpha 0.15
    static QColor knobBackgroundColor();              // RGB (66, 80, 52), alpha 0.6
    static QColor knobTipColor();                     // RGB (132, 177, 39)
    static QColor knobColor();                        // RGB (216, 255, 134)
    static QColor envelopeBackgroundColor();          // RGB (6, 7, 8), alpha 0.4
    static QColor titleLabelColor();                  // white, alpha 0.9
    static QColor subgroupHeaderColor();              // RGB (66, 80, 52), alpha 0.6
    static QColor subgroupBackgroundColor();          // RGB (20, 20, 20)
    static QColor subgroupDisableBackgroundColor();   // RGB (7, 7, 7)
    static QColor toggleButtonBackgroundColor();      // RGB (66, 80, 52), alpha 0.6
    static QColor toggleButtonHighlightedTextColor(); // RGB (216, 255, 134)
    static QColor toggleButtonTextColor();            // RGB (66, 80, 52)

    static QFont functionLabelFont(); // "Futura" 12
    // 20 x 20 points; the same pair on every call.
    static ui::Image toggleButtonDefaultOnImage();
    static ui::Image toggleButtonDefaultOffImage();

    // --- Buttons ---
    // A system-look button on the toggle plate colour, its title in "Futura" of
    // `fontSize` points and `knobColor`, vertically centred.
    static ui::Button* generateTitledButtonAt(const QRectF& frame, const QString& text, double fontSize);
    static ui::Button* generateFxButtonAt(const QRectF& frame, const QString& text); // size 14

    // --- Frames, titles, labels ---
    static ui::View* generateGroupFrameAt(const QRectF& frame);
    // A dimmed strip holding its title at (12, 0, width - 12, height).
    static ui::View* generateGroupTitleAt(const QRectF& frame, const QString& text);
    static ui::View* generateSubgroupFrameAt(const QRectF& frame);
    static ui::Label* generateSubgroupTitleAt(const QRectF& frame, const QString& text);
    static ui::Label* generateFunctionLabelAt(const QRectF& frame, const QString& text,
                                              Qt::Alignment alignment = Qt::AlignLeft);
    static ui::Label* generateGrayFunctionLabelAt(const QRectF& frame, const QString& text,
                                                  Qt::Alignment alignment = Qt::AlignLeft);
    static ui::Label* generateGlobalLabelAt(const QRectF& frame, const QString& text,
                                            Qt::Alignment alignment);
    // "A", "D", "S", "R" over the columns of the envelope polarity switch.
    static ui::View* generateADSRLabelAt(const QRectF& frame);
    // Lines along the bottom and right edges and a right-aligned caption at the right end.
    static ui::View* generateFootMarkerAt(const QRectF& frame, const QString& text);

    // --- Plate images (drawn again at each pixel scale, so always sharp) ---
    // Plate colour with a hairline black border; covered in the value colour when on.
    static void drawToggleButton(QPainter& painter, const QSizeF& size, bool on);
    static ui::Image createToggleButtonImage(const QSizeF& size, bool on);
    // Filled and stroked with a 2-point line half outside: a one-point border.
    static void drawTinyButton(QPainter& painter, const QSizeF& size, const QColor& stroke,
                               const QColor& fill);
    static ui::Image createEnvelopeButtonImage(const QSizeF& size, const QColor& stroke, const QColor& fill);

    // --- Sliders and the slide value button ---
    // The bar in the bottom 16 points, the label ("Futura" 12) over its right half.
    static ValueSlider* generateSliderAt(const QRectF& frame);
    // The bar in the bottom 16 points, both labels ("Futura" 12) over its right 40 %.
    static Tevrin* generateTevrinAt(const QRectF& frame);
    // The toggle plate colour, "Futura" 14 in knobColor, showing 96.
    static SlideValueButton* generateSlideValueButtonAt(const QRectF& frame);

    // Filled once by ensureSingleton.
    QColor backgroundColorObject;
    QColor transparentBackgroundColorObject;
    QColor knobBackgroundColorObject;
    QColor knobTipColorObject;
    QColor knobColorObject;
    QColor envelopeBackgroundColorObject;
    QColor titleLabelColorObject;
    QColor subgroupHeaderColorObject;
    QColor subgroupBackgroundColorObject;
    QColor subgroupDisableBackgroundColorObject;
    QColor toggleButtonBackgroundColorObject;
    QColor toggleButtonHighlitedTextColorObject;
    QColor toggleButtonTextColorObject;
    QFont functionLabelFontObject;
    ui::Image toggleButtonDefaultOnImageObject;
    ui::Image toggleButtonDefaultOffImageObject;

private:
    V9UIFactory();

    // --- Knobs and toggle buttons ---
public:
    // holeRadius 24, the factory's knob colours, the label in "Futura" 16; value 96.
    static RotaryKnob* generateRotaryKnobAt(const QRectF& frame);
    // Alignment 1: the caption centred over the image that fills the button; any
    // other: the image a height-sized square at the left, the caption left-aligned 6
    // points right of it. A 20-point high button shares the default images; others
    // get their own of height x height. A null text makes no caption.
    static ToggleButton* generateToggleButtonAt(const QRectF& frame, const QString& text, int alignment = 1);
    // Without images: a "Futura-Medium" 10 caption, kerning 0.6, lit when on.
    static ToggleButton* generateTinySwitchButtonAt(const QRectF& frame, const QString& text);
    static ToggleButton* generateTinyEnvelopeSelectButtonAt(const QRectF& frame, const QString& text);
    // Envelope plates of the button's size: on filled in the value colour, off black
    // with a value-colour border; the caption black when on.
    static ToggleButton* generateTinyEnvelopeButtonAt(const QRectF& frame, const QString& text);
};

} // namespace zem
