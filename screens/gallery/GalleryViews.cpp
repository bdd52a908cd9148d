// gallery/views: the view layer's drawing on one page: every mapped font, buttons in
// every state, nested alpha in a rounded clip, a glow, a clear-blend plate, a turned
// caption, nine-sliced images, a blur plate and the drawn bar icons.
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zem::shot {
namespace {

using namespace zem::ui;

// The alphas are out of 255: 153 is 60 percent, 230 about 90 and 38 about 15, so plates, titles
// and frames each let some of the gradient through.
const QColor kPlate(66, 80, 52, 153);
const QColor kValue(216, 255, 134);
const QColor kTip(132, 177, 39);
const QColor kTitle(255, 255, 255, 230);
const QColor kFrame(255, 255, 255, 38);

class GradientView : public View {
public:
    using View::View;
    void draw(QPainter& p, const QRectF&) override {
        QLinearGradient g(bounds().topLeft(), bounds().bottomLeft());
        g.setColorAt(0, QColor(34, 40, 30));
        g.setColorAt(1, QColor(8, 10, 8));
        p.fillRect(bounds(), g);
    }
};

// A knob-like arc, its value part in the tip colour.
class ArcView : public View {
public:
    ArcView(const QRectF& frame, double value) : View(frame), value(value) {}
    void draw(QPainter& p, const QRectF&) override {
        // The inset of 6 keeps the 5-point pen, which reaches 2.5 points outside the arc, within
        // the view.
        const QRectF r = bounds().adjusted(6, 6, -6, -6);
        p.setPen(QPen(kFrame, 5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // track runs from -45 degrees through 270 to 225, which leaves the gap at the bottom.
        p.drawArc(r, -45 * 16, 270 * 16);
        p.setPen(QPen(kTip, 5, Qt::SolidLine, Qt::RoundCap));
        // Starts at the lower left end of the track and runs clockwise, hence the negative span. A
        // value of 0.7 covers 189 of the 270 degrees and ends at 36. The value is not clamped, so
        // it has to be between 0 and 1.
        p.drawArc(r, 225 * 16, int(-270 * 16 * value));
    }
    double value;
};

// A plate with holes erased (clear blend) behind its captions: needs its own layer.
class ComplementPlate : public View {
public:
    using View::View;
    // In the plate's own coordinates, and read each time the plate is drawn.
    std::vector<QRectF> holes;
    void draw(QPainter& p, const QRectF&) override {
        p.setPen(QPen(kValue, 2));
        // Six lines, at y 10, 24, 38, 52, 66 and 80.
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(0, 10 + i * 14), QPointF(bounds().width(), 10 + i * 14));
        // Clear mode wipes the pixels to transparent whatever colour is passed. Drawn straight
        // into a shared surface it would also wipe what lies below, which is why the plate has to
        // have its own layer.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // Each hole grows by 2 points on every side. A hole from y 30 to 50 clears 28 to 52: the
        // line at 38 goes completely, the one at 52 loses its upper half.
        for (const QRectF& h : holes) p.fillRect(h.adjusted(-2, -2, 2, 2), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
};

// The label is returned so that a caller can adjust it further; the parent already holds it as a
// subview.
Label* caption(View* parent, const QRectF& frame, const QString& text, double size = 13) {
    auto* label = new Label(frame, text);
    label->setFont(font(QStringLiteral("Futura-Medium"), size));
    label->setTextColor(kTitle);
    parent->addSubview(label);
    return label;
}

// Frames of whatever is added to the group count from the group's corner, not the page's. The
// title takes y 4 to 24, so the sections start their content at 30 or lower.
View* section(View* parent, const QRectF& frame, const QString& title) {
    auto* group = new View(frame);
    group->setBackgroundColor(kPlate);
    group->setCornerRadius(8);
    group->setBorderWidth(1);
    group->setBorderColor(kFrame);
    parent->addSubview(group);
    caption(group, QRectF(10, 4, frame.width() - 20, 20), title, 14);
    return group;
}

// The caps of 12 hold the whole rounded corner (inset 1 plus radius 8), so corners keep their
// shape at larger sizes and only the 6 points between the caps stretch. The inset of 1 gives the
// 2-point outline room for its outer half.
Image plateImage(const QColor& fill, const QColor& edge) {
    return Image::draw(QSizeF(30, 30),
                       [fill, edge](QPainter& p) {
                           QPainterPath path;
                           path.addRoundedRect(QRectF(1, 1, 28, 28), 8, 8);
                           p.fillPath(path, fill);
                           p.setPen(QPen(edge, 2));
                           p.drawPath(path);
                       })
        .resizable(EdgeInsets{12, 12, 12, 12});
}

void buildFonts(View* content) {
    View* group = section(content, QRectF(16, 16, 480, 250), QStringLiteral("FONTS"));
    struct Row {
        const char* name;
        QString text;
    } rows[] = {
        {"Futura", QStringLiteral("Futura: League Spartan Regular 18")},
        {"Futura-Medium", QStringLiteral("Futura-Medium: League Spartan Medium 18")},
        {"Futura-CondensedMedium", QStringLiteral("Futura-CondensedMedium: the same, narrowed")},
        {"Verdana-Bold", QStringLiteral("Verdana-Bold: DejaVu Sans Bold 127")},
        {"Helvetica", QStringLiteral("Helvetica (unmapped): DejaVu Sans")},
        {"Futura", QStringLiteral("日本語: ピアノ 音色 (fallback)")},
    };
    // The running position is used again after the loop: six rows of 26 points bring it to 186,
    // where the kerned, truncated and disabled labels share the last line.
    double y = 30;
    for (const Row& row : rows) {
        auto* label = new Label(QRectF(12, y, 456, 24), row.text);
        label->setFont(font(QString::fromLatin1(row.name), 18));
        // One row in the value colour, the others in the title colour.
        label->setTextColor(QString::fromLatin1(row.name) == QLatin1String("Verdana-Bold") ? kValue : kTitle);
        group->addSubview(label);
        y += 26;
    }
    auto* kerned = new Label(QRectF(12, y, 220, 20), QStringLiteral("KERNING 2"));
    kerned->setFont(font(QStringLiteral("Futura-Medium"), 13));
    kerned->setKerning(2);
    kerned->setTextColor(kValue);
    group->addSubview(kerned);
    // The frame is deliberately too narrow for the text, to show how a label shortens it.
    auto* truncated = new Label(QRectF(240, y, 120, 20), QStringLiteral("A name too long for its label"));
    truncated->setFont(font(QStringLiteral("Futura"), 13));
    truncated->setTextColor(kTitle);
    group->addSubview(truncated);
    auto* dimmed = new Label(QRectF(370, y, 100, 20), QStringLiteral("DISABLED"));
    dimmed->setFont(font(QStringLiteral("Futura"), 13));
    dimmed->setTextColor(kTitle);
    dimmed->setEnabled(false);
    group->addSubview(dimmed);
}

void buildButtons(View* content) {
    View* group = section(content, QRectF(512, 16, 496, 250), QStringLiteral("BUTTONS"));
    struct State {
        const char* name;
        bool highlighted, selected, enabled;
    } states[] = {
        {"NORMAL", false, false, true}, {"PRESSED", true, false, true},    {"SELECTED", false, true, true},
        {"BOTH", true, true, true},     {"DISABLED", false, false, false},
    };
    // The three images are made once and used by the buttons of every state; the normal one also
    // serves the shrinking title below.
    const Image normal = plateImage(QColor(66, 80, 52), kFrame);
    const Image pressed = plateImage(kTip, kValue);
    const Image selected = plateImage(QColor(40, 60, 20), kValue);
    // The buttons are 96 points apart and 90 wide, so the fifth ends at 10 + 4 x 96 + 90 = 484,
    // inside the group's 496.
    double x = 10;
    for (const State& s : states) {
        auto* custom = new Button(QRectF(x, 40, 90, 44));
        custom->setBackgroundImage(normal);
        custom->setBackgroundImage(pressed, StateHighlighted);
        custom->setBackgroundImage(selected, StateSelected);
        // Selected and highlighted together is a state of its own, with its own entry; here it
        // uses the pressed image.
        custom->setBackgroundImage(pressed, StateSelected | StateHighlighted);
        custom->setTitle(QString::fromLatin1(s.name));
        custom->setTitleColor(kTitle);
        custom->setTitleColor(Qt::black, StateHighlighted);
        custom->setTitleColor(kValue, StateSelected);
        custom->setTitleColor(QColor(255, 255, 255, 80), StateDisabled);
        custom->titleLabel()->setFont(font(QStringLiteral("Futura-Medium"), 14));
        custom->setHighlighted(s.highlighted);
        custom->setSelected(s.selected);
        custom->setEnabled(s.enabled);
        group->addSubview(custom);

        // The same state on a system button, which gets only a tint and no images, so the two
        // styles can be compared column by column.
        auto* system = new Button(QRectF(x, 96, 90, 36), ButtonType::System);
        system->setTitle(QStringLiteral("System"));
        system->setTintColor(kValue);
        system->setHighlighted(s.highlighted);
        system->setSelected(s.selected);
        system->setEnabled(s.enabled);
        group->addSubview(system);
        x += 96;
    }
    // Image buttons: the drawn bar icons as templates, and a title that shrinks to fit.
    auto* back = new Button(QRectF(10, 150, 90, 44));
    // A template image gives up its own colours and is drawn in the tint, so the tint set below
    // colours the chevron.
    back->setImage(Image::named(QStringLiteral("BarBackChevron")).asTemplate());
    back->setTitle(QStringLiteral("Back"));
    back->setTintColor(kValue);
    back->setTitleColor(kValue);
    back->setTitleEdgeInsets(EdgeInsets{0, 6, 0, 0});
    group->addSubview(back);
    auto* action = new Button(QRectF(106, 150, 44, 44));
    action->setImage(Image::named(QStringLiteral("BarActionIcon")).asTemplate());
    action->setTintColor(kTitle);
    group->addSubview(action);
    // The 27 characters at size 14 are too long for a button 120 wide, which forces the title to
    // shrink.
    auto* shrink = new Button(QRectF(160, 150, 120, 44));
    shrink->setBackgroundImage(normal);
    shrink->setTitle(QStringLiteral("A TITLE THAT SHRINKS TO FIT"));
    shrink->titleLabel()->setFont(font(QStringLiteral("Futura-Medium"), 14));
    shrink->setContentEdgeInsets(EdgeInsets{0, 8, 0, 8});
    group->addSubview(shrink);
    caption(group, QRectF(290, 162, 200, 20), QStringLiteral("← bar icons, shrinking title"), 12);
}

void buildEffects(View* content) {
    View* group = section(content, QRectF(16, 282, 992, 250), QStringLiteral("ALPHA, CLIPS, GLOW, LAYERS"));

    // Nested alpha inside a rounded clip: the inner squares reach past the corner.
    auto* clip = new View(QRectF(16, 40, 180, 180));
    clip->setBackgroundColor(QColor(20, 20, 20));
    clip->setCornerRadius(30);
    clip->setClipsToBounds(true);
    group->addSubview(clip);
    // Starts at -20 in both directions, so without the clip its corner would stick out past the
    // rounded one.
    auto* half = new View(QRectF(-20, -20, 150, 150));
    half->setBackgroundColor(Qt::white);
    half->setAlpha(0.5);
    clip->addSubview(half);
    // In the clip's coordinates this square runs from 40 to 160, past the half square's edge at
    // 130. It inherits its parent's alpha, so it counts with 0.5 x 0.5 = 0.25, also where it lies
    // outside the white.
    auto* quarter = new View(QRectF(60, 60, 120, 120));
    quarter->setBackgroundColor(kTip);
    quarter->setAlpha(0.5);
    half->addSubview(quarter);
    caption(group, QRectF(16, 222, 180, 20), QStringLiteral("0.5 in 0.5, rounded clip"), 11);

    // A glow: the shadow of an arc, in the value colour, unmoved.
    auto* glow = new ArcView(QRectF(230, 50, 150, 150), 0.7);
    glow->setShadow(kValue, 0.9, QPointF(0, 0), 10);
    group->addSubview(glow);
    // Centred on the arc: both have their middle at y 125. The text is fixed and does not follow
    // the arc's 0.7.
    auto* value = new Label(QRectF(230, 110, 150, 30), QStringLiteral("88"));
    value->setFont(font(QStringLiteral("Verdana-Bold"), 24));
    value->setTextColor(kValue);
    value->setTextAlignment(Qt::AlignHCenter);
    group->addSubview(value);
    caption(group, QRectF(230, 222, 150, 20), QStringLiteral("glow"), 11);

    // A clear-blend plate: lines erased under its captions, the view below showing through.
    auto* below = new View(QRectF(410, 50, 260, 90));
    below->setBackgroundColor(QColor(80, 40, 40));
    group->addSubview(below);
    // Has the same frame as the view below it and is added after it, so the erased parts uncover
    // that view's colour.
    auto* plate = new ComplementPlate(QRectF(410, 50, 260, 90));
    plate->setDrawsInOwnLayer(true);
    group->addSubview(plate);
    for (auto [x, text] : {std::pair{20.0, "CUTOFF"}, std::pair{140.0, "RESONANCE"}}) {
        // The caption belongs to the group and the hole to the plate, whose corner is at (410,
        // 50). RESONANCE at (550, 80) in the group therefore needs its hole at (140, 30). Move one
        // and the other must follow.
        auto* label = caption(group, QRectF(410 + x, 80, 100, 20), QString::fromLatin1(text), 13);
        label->setTextAlignment(Qt::AlignHCenter);
        plate->holes.push_back(QRectF(x, 30, 100, 20)); // the caption, in the plate's coordinates
    }
    caption(group, QRectF(410, 146, 260, 20), QStringLiteral("clear blend in its own layer"), 11);

    // A caption turned by -90 degrees: reads bottom to top.
    auto* turned = new Label(QRectF(), QStringLiteral("VARIATION"));
    turned->setFont(font(QStringLiteral("Futura-Medium"), 10));
    turned->setTextColor(kValue);
    turned->setTextAlignment(Qt::AlignHCenter);
    // The transform is set before the frame, and the frame describes the label as turned: 10 wide
    // and 180 high, level with the pad beside it.
    turned->setTransform(QTransform().rotate(-90));
    turned->setFrame(QRectF(700, 40, 10, 180));
    group->addSubview(turned);
    auto* pad = new View(QRectF(716, 40, 180, 180));
    pad->setBackgroundColor(QColor(0, 0, 0, 90));
    pad->setBorderWidth(1);
    pad->setBorderColor(kFrame);
    pad->setCornerRadius(4);
    group->addSubview(pad);
    caption(pad, QRectF(10, 80, 160, 20), QStringLiteral("turned caption ←"), 11);

    // A blur plate.
    auto* blur = new BlurView(QRectF(910, 40, 70, 180));
    blur->setCornerRadius(6);
    group->addSubview(blur);
    caption(blur, QRectF(6, 80, 60, 20), QStringLiteral("blur"), 11);
}

void buildImages(View* content) {
    View* group = section(content, QRectF(16, 548, 992, 204), QStringLiteral("IMAGES"));
    // One image fills three views of different size. At 120 x 80 the caps stay at 12 and the
    // middle stretches to 96 x 56.
    const Image frame = plateImage(QColor(0, 0, 0, 120), kValue);
    group->addSubview(new ImageView(QRectF(16, 40, 400, 50), frame));
    group->addSubview(new ImageView(QRectF(16, 100, 120, 80), frame));
    group->addSubview(new ImageView(QRectF(150, 100, 16, 80), frame)); // narrower than both caps
    caption(group, QRectF(180, 130, 240, 20), QStringLiteral("nine-sliced, caps 12"), 11);
    caption(group, QRectF(30, 55, 380, 20), QStringLiteral("one 30 x 30 drawing, stretched"), 12);

    // A drawn picture scaled, and cropped.
    const Image wave = Image::draw(QSizeF(120, 60), [](QPainter& p) {
        QPainterPath path;
        path.moveTo(0, 30);
        // Two full waves over 120 points, 24 either side of the middle line at 30. The first crest
        // is at x 15, y 6; the curve stays between 6 and 54, which leaves the 3-point pen room in
        // the 60-point height.
        for (int x = 0; x <= 120; ++x) path.lineTo(x, 30 - 24 * std::sin(x / 120.0 * 6.2832 * 2));
        p.setPen(QPen(kTip, 3));
        p.drawPath(path);
    });
    group->addSubview(new ImageView(QRectF(450, 40, 120, 60), wave));
    // Scaling doubles the width but makes the height only a third larger, so the wave looks
    // flatter. The crop to 60 points keeps exactly one of the two waves.
    group->addSubview(new ImageView(QRectF(450, 110, 240, 80), wave.scaled(QSizeF(240, 80))));
    group->addSubview(new ImageView(QRectF(600, 40, 60, 60), wave.cropped(QRectF(0, 0, 60, 60))));
    caption(group, QRectF(700, 60, 280, 20), QStringLiteral("drawn, scaled and cropped"), 12);

    auto* chevron =
        new ImageView(QRectF(720, 120, 13, 21), Image::named(QStringLiteral("BarBackChevron")).asTemplate());
    chevron->setTintColor(kValue);
    group->addSubview(chevron);
    auto* share =
        new ImageView(QRectF(750, 118, 22, 26), Image::named(QStringLiteral("BarActionIcon")).asTemplate());
    share->setTintColor(kValue);
    group->addSubview(share);
    caption(group, QRectF(790, 122, 190, 20), QStringLiteral("images/*.png from artbuild"), 11);
}

ZEM_SHOT_SCREEN(
    QStringLiteral("gallery/views"),
    QStringLiteral("the view layer's drawing: fonts, button states, alpha, clips, glow, layers, images"),
    QSize(1024, 768), [](ShotContext& context) {
        View* content = context.content();
        auto* background = new GradientView(content->bounds());
        background->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // The background goes in first so that the sections lie on top of it. The gallery/alert
        // screen runs this same builder, so a change here shows in that picture too.
        content->addSubview(background);
        buildFonts(content);
        buildButtons(content);
        buildEffects(content);
        buildImages(content);
    });

} // namespace
} // namespace zem::shot
