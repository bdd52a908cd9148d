/*
 * Tests a scrolling strip of 128 piano keys: where keys and octave labels sit, which note a point
 * hits, how the strip slides to a new bottom note, and how fingers turn into note-on and note-off
 * calls. A recording delegate keeps those calls in order, so overlapping presses and slides can be
 * compared as whole sequences. The view's per-note hold counts tie the rest together: a key image
 * must be lit exactly while its count is above zero, and the counts must return to zero once
 * touches end or are cancelled. The last case renders the strip and probes pixel colours, which is
 * why the fixture loads the real key images.
 */
#include "ui/perform/KeyboardControlView.h"

#include "harness/UiTest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/TestResourceFolder.h"
#include "ui/perform/KeyboardControlViewDelegate.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace zem {
namespace {

using Lines = std::vector<std::string>;
// About 60.93 points. Key positions, the scroll offset and the probe points below are multiples of
// it.
constexpr double kW = 914.0 / 15; // the white-key width of a 914-point strip

class RecordingKeyDelegate : public KeyboardControlViewDelegate {
public:
    void noteOn(KeyboardControlView&, int note) override { lines.push_back("on " + std::to_string(note)); }
    void noteOff(KeyboardControlView&, int note) override { lines.push_back("off " + std::to_string(note)); }
    Lines take() { return std::exchange(lines, {}); }
    Lines lines;
};

class KeyboardStrip : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The key images artbuild draws, so that the probes see what is played.
        drawn = std::make_unique<test::ScopedResourceFolder>(ZEM_RESOURCE_DIR);
        // Emptying the cache after the folder is switched and before the strip is built keeps
        // images cached under another folder from being used here.
        ui::Image::clearCache();
        strip = add(new KeyboardControlView(QRectF(50, 100, 914, 251)));
        strip->setDelegate(&delegate);
    }
    // A point of the strip on note n's own part: white keys below the black ones.
    QPointF on(int note) const {
        // The key rectangle is in the base view's coordinates, and scrolling moves that view to
        // the left, so its x has to be added to get a point in the strip. Height tells the colours
        // apart: black keys are 175 high, so y = 220 is below them and y = 100 is on them.
        const QRectF key = strip->getKeyboardRect(note);
        const bool white = key.height() == KeyboardControlView::kWhiteKeyHeight;
        return {key.x() + strip->baseView()->frame().x() + key.width() / 2, white ? 220.0 : 100.0};
    }
    ui::SyntheticTouches::Finger& finger(int id) { return touches().touch(id); }
    // Every key image is lit exactly while a touch holds its note.
    void expectLitAsHeld() {
        // Covers the whole range and not just the touched notes, so a key left lit after a slide
        // is caught too.
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(strip->keys()[size_t(n)]->isHighlighted(), strip->clickCount(n) > 0) << "note " << n;
    }

    void TearDown() override {
        UiTest::TearDown();
        // The views are torn down while their folder is still in place. The cache is emptied last,
        // so images from this folder do not reach the next test.
        drawn.reset();
        ui::Image::clearCache();
    }

    std::unique_ptr<test::ScopedResourceFolder> drawn;
    KeyboardControlView* strip = nullptr;
    RecordingKeyDelegate delegate;
};

TEST_F(KeyboardStrip, KeysSitAtTheirPitchClassOffsetsFifteenWhiteKeysAcross) {
    EXPECT_DOUBLE_EQ(strip->calcOneKeyWidth(), kW);
    EXPECT_EQ(strip->numberOfKey(), 128);
    struct Row {
        int note;
        double x;
        double height;
    };
    // An octave is 7 white keys wide and note 48 begins the fifth one, so its left edge is 28 *
    // kW, about 1706 points.
    const double x4 = 7 * kW * 4; // C3's octave
    // White keys sit on whole multiples of kW. Black keys start near a half multiple, with a small
    // shift for each pitch class: -3 for C# and F#, +2 for G#, +8 for D# and A#. Note 127 is 10
    // octaves and 7 semitones up, a G, hence 74 white keys from the left.
    const Row rows[] = {
        {0, 0, 251},
        {1, 0.5 * kW - 3, 175},
        {48, x4, 251},
        {49, x4 + 0.5 * kW - 3, 175},
        {50, x4 + kW, 251},
        {51, x4 + 1.5 * kW + 8, 175},
        {52, x4 + 2 * kW, 251},
        {53, x4 + 3 * kW, 251},
        {54, x4 + 3.5 * kW - 3, 175},
        {55, x4 + 4 * kW, 251},
        {56, x4 + 4.5 * kW + 2, 175},
        {57, x4 + 5 * kW, 251},
        {58, x4 + 5.5 * kW + 8, 175},
        {59, x4 + 6 * kW, 251},
        {127, 7 * kW * 10 + 4 * kW, 251},
    };
    for (const Row& row : rows) {
        const QRectF key = strip->getKeyboardRect(row.note);
        // The position is a sum of products that may round differently here and in the view, hence
        // a tolerance instead of an exact match.
        EXPECT_NEAR(key.x(), row.x, 1e-9) << row.note;
        EXPECT_EQ(key.y(), 0) << row.note;
        // Black keys are as wide as white ones; only their height differs.
        EXPECT_DOUBLE_EQ(key.width(), kW) << row.note;
        EXPECT_EQ(key.height(), row.height) << row.note;
        EXPECT_EQ(strip->keys()[size_t(row.note)]->frame(), key) << row.note;
    }
    EXPECT_TRUE(strip->getKeyboardRect(128).isNull());
    EXPECT_TRUE(strip->getKeyboardRect(-1).isNull());

    // The keys live in the 1 x 1 base view, the strip's only subview, and take no touches.
    ASSERT_EQ(strip->subviews().size(), 1u);
    EXPECT_EQ(strip->subviews()[0], strip->baseView());
    // The keys lie far outside these bounds, so the base view serves as a movable origin and its
    // size says nothing about the area the keys cover.
    EXPECT_EQ(strip->baseView()->bounds().size(), QSizeF(1, 1));
    ASSERT_EQ(strip->keys().size(), 128u);
    for (int n : {1, 61, 127}) { // tag 0 is every view's default
        EXPECT_EQ(test::findByTag(strip->baseView(), n), strip->keys()[size_t(n)]);
        EXPECT_FALSE(strip->keys()[size_t(n)]->isUserInteractionEnabled());
    }
    EXPECT_TRUE(strip->isMultipleTouchEnabled());
}

TEST_F(KeyboardStrip, HitTestPrefersBlackKeysAndAnswersNothingPastTheEnds) {
    struct Row {
        int bottom;
        QPointF point;
        int note;
    };
    // With bottom 0, C# starts at 0.5 * 60.93 - 3 = 27.47, so x = 28.47 hits it and 26.47 falls on
    // C. With bottom 127 the strip is shifted by 74.08 white keys, which puts F# at about -38.5 to
    // 22.4: x = 5 hits it, while x = 30.5 is past it and on G.
    const Row rows[] = {
        {0, {0.5 * kW - 2, 100}, 1},                              // C# over the right of C
        {0, {0.5 * kW - 4, 100}, 0},                              // just left of C#
        {0, {0.5 * kW, 200}, 0},                                  // below the black keys
        {0, {1.5 * kW + 9, 100}, 3},                              // D# over E's left
        {0, {1.5 * kW + 7, 100}, 2}, {0, {0.1, 250}, 0},          // bottom left corner
        {0, {-0.1, 100}, -1},                                     // outside the strip
        {0, {100, 251.5}, -1},                                    // below it
        {0, {914.5, 100}, -1},                                    // beyond the right edge
        {48, {0.5, 200}, 48},                                     // the left edge plays the bottom note
        {49, {0.5, 200}, 48},                                     // the white key left of a black bottom note
        {49, {0.5, 100}, 49},        {127, {0.5 * kW, 200}, 127}, // the top note at the left edge...
        {127, {2 * kW, 200}, -1},                                 // ...and nothing beyond it
        {127, {5, 100}, 126},                                     // F# below it reaches past the edge
        {127, {0.5 * kW, 100}, 127},
    };
    for (const Row& row : rows) {
        // The slide is not waited for, so the hit test has to answer for the place the strip is
        // going to, not the one shown at that moment.
        strip->setBottomKey(row.bottom);
        EXPECT_EQ(strip->pointToNoteNumber(row.point), row.note)
            << "bottom " << row.bottom << " at " << row.point.x() << ", " << row.point.y();
    }
}

TEST_F(KeyboardStrip, SetBottomKeySlidesTheBaseViewInHalfASecond) {
    // Lets any animation from the setup finish, because the number of running animations is
    // expected to be zero later on.
    settle();
    // The factor is 7 / 12, the white keys per semitone, as a float. Note 60 gives 35 white keys,
    // about -2132.7 points, which brings C4's left edge to the strip's left edge.
    const double target = kW * double(60 * -0.5833334f);
    const double t = now();
    strip->setBottomKey(60);
    EXPECT_EQ(strip->bottomNote(), 60);
    EXPECT_DOUBLE_EQ(strip->baseView()->frame().x(), target); // the model takes the target at once
    advance(0.25);
    // The base view is 1 point wide, so its centre less 0.5 is its left edge. The frame already
    // holds the target, so progress can only be read from the shown centre.
    const double midway = strip->baseView()->shownCenter().x() - 0.5;
    EXPECT_LT(midway, -1);
    EXPECT_GT(midway, target + 1);
    // A layout pass on the way keeps the slide going.
    strip->setNeedsLayout();
    strip->layoutIfNeeded();
    EXPECT_TRUE(strip->baseView()->isAnimating());
    // Advances by what is left of the half second, counted from the moment the slide was started.
    advance(t + 0.5 - now());
    EXPECT_NEAR(strip->baseView()->shownCenter().x() - 0.5, target, 1e-6);
    EXPECT_EQ(ui::runningAnimationCount(), 0);

    // The current note, or one outside 0-127, changes nothing and lays nothing out.
    ui::ImageView* key = strip->keys()[5];
    // Hiding a key serves as a layout detector: a layout pass shows it again, so a key that stays
    // hidden proves that none ran.
    key->setHidden(true);
    for (const int note : {60, -1, 128}) {
        strip->setBottomKey(note);
        EXPECT_EQ(strip->bottomNote(), 60);
        EXPECT_TRUE(key->isHidden()) << note;
        EXPECT_FALSE(strip->baseView()->isAnimating()) << note;
    }
    // A real change of the bottom note lays the keys out and brings the hidden one back, which
    // shows that the detector above works.
    strip->setBottomKey(0);
    EXPECT_FALSE(key->isHidden());
}

TEST_F(KeyboardStrip, EveryCIsLabelledWithItsOctave) {
    // The C notes are 0, 12 and so on up to 120, which makes 11. The octave number is note / 12 -
    // 1, so 60 reads C4 and 0 reads C-1.
    ASSERT_EQ(strip->octaveLabels().size(), 11u);
    struct Row {
        int note;
        const char* text;
    };
    for (const Row& row : {Row{0, "C-1"}, Row{60, "C4"}, Row{120, "C9"}}) {
        ui::View* label = test::findByLabel(strip->baseView(), QString::fromLatin1(row.text));
        ASSERT_NE(label, nullptr) << row.text;
        const QRectF key = strip->getKeyboardRect(row.note);
        EXPECT_EQ(label->frame(), QRectF(key.x() + 4, key.y() + 8, kW, 12)) << row.text;
        EXPECT_EQ(static_cast<ui::Label*>(label)->textColor(), QColor(195, 192, 186));
    }
}

// One step of a touch script: a finger goes down on, moves to or lifts from a note.
struct Step {
    enum Kind { Down, Move, Up, Cancel } kind;
    int finger;
    int note = 0; // for Down and Move
};

TEST_F(KeyboardStrip, FingersPlayTheirOwnKeysAndSlidesLeaveNoGap) {
    struct Script {
        const char* name;
        std::vector<Step> steps;
        Lines reports;
    };
    // Each note counts the fingers on it: on is sent when the count leaves zero and off when it
    // returns there. In the fourth script finger 2 slides from 62 to the held 60, so only "off 62"
    // follows; moving on to 64 gives "on 64" and no "off 60", as finger 1 still holds it. A press
    // that begins on a held key is different: that finger is not tracked, so even its later slide
    // to 62 is silent.
    const Script scripts[] = {
        {"a slide from C4 to D4 presses D4 first",
         {{Step::Down, 1, 60}, {Step::Move, 1, 62}, {Step::Up, 1}},
         {"on 60", "on 62", "off 60", "off 62"}},
        {"moving within a key plays nothing new",
         {{Step::Down, 1, 61}, {Step::Move, 1, 61}, {Step::Up, 1}},
         {"on 61", "off 61"}},
        {"a second finger on a held key is not tracked",
         {{Step::Down, 1, 60}, {Step::Down, 2, 60}, {Step::Move, 2, 62}, {Step::Up, 2}, {Step::Up, 1}},
         {"on 60", "off 60"}},
        {"a slide onto a held key is silent until it moves on",
         {{Step::Down, 1, 60},
          {Step::Down, 2, 62},
          {Step::Move, 2, 60},
          {Step::Move, 2, 64},
          {Step::Up, 1},
          {Step::Up, 2}},
         {"on 60", "on 62", "off 62", "on 64", "off 60", "off 64"}},
        {"cancel releases", {{Step::Down, 1, 63}, {Step::Cancel, 1}}, {"on 63", "off 63"}},
        {"a black and a white key at once",
         {{Step::Down, 1, 61}, {Step::Down, 2, 60}, {Step::Up, 1}, {Step::Up, 2}},
         {"on 61", "on 60", "off 61", "off 60"}},
    };
    // Brings notes 60 to 64 into view: the shift is 32.08 white keys, so C4 starts about 178
    // points from the left edge.
    strip->setBottomKey(55);
    settle();
    // The time runs on through all scripts instead of restarting, so touch times keep increasing
    // when a finger id is used again.
    double t = now();
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        for (const Step& step : script.steps) {
            t += 0.05;
            switch (step.kind) {
            case Step::Down:
                finger(step.finger).down(strip, on(step.note), t);
                break;
            case Step::Move:
                finger(step.finger).move(strip, on(step.note), t);
                break;
            case Step::Up:
                finger(step.finger).up(t);
                break;
            case Step::Cancel:
                finger(step.finger).cancel();
                break;
            }
            // Checked after each step, so a wrong light in the middle of a slide shows up even if
            // the final state is right.
            expectLitAsHeld();
        }
        // Taking the lines also clears them, so each script is compared with its own reports
        // alone.
        EXPECT_EQ(delegate.take(), script.reports);
        EXPECT_TRUE(strip->trackingInfo().empty());
        for (int n = 0; n < 128; ++n) ASSERT_EQ(strip->clickCount(n), 0) << n;
    }
}

TEST_F(KeyboardStrip, AllNoteOffAndLostFocusReleaseEveryHeldNote) {
    strip->setBottomKey(55);
    settle();
    const double t = now();
    finger(1).down(strip, on(60), t);
    finger(2).down(strip, on(62), t);
    ASSERT_EQ(strip->trackingInfo().size(), 2u);
    EXPECT_TRUE(strip->keys()[60]->isHighlighted());
    // Releases the notes while both fingers are still down, and drops their tracking along with
    // the notes.
    strip->allNoteOff();
    EXPECT_EQ(delegate.take(), (Lines{"on 60", "on 62", "off 60", "off 62"}));
    EXPECT_TRUE(strip->trackingInfo().empty());
    EXPECT_FALSE(strip->keys()[60]->isHighlighted());
    // The fingers are no longer known to the strip, so neither the slide to 64 nor the lifts may
    // play or release anything.
    finger(1).move(strip, on(64), t + 0.1).up(t + 0.2);
    finger(2).up(t + 0.2);
    EXPECT_EQ(delegate.take(), Lines{});

    // The window losing focus mid-press, or the strip being hidden, cancels the touches.
    finger(3).down(strip, on(65), t + 0.3);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&host(), &deactivate);
    EXPECT_EQ(delegate.take(), (Lines{"on 65", "off 65"}));
    // The note was already released by the cancel. If this lift sent another off, it would show up
    // in the next comparison.
    finger(3).up(t + 0.4);
    finger(4).down(strip, on(67), t + 0.5);
    strip->setHidden(true);
    EXPECT_EQ(delegate.take(), (Lines{"on 67", "off 67"}));
    finger(4).up(t + 0.6);
    finger(5).down(strip, on(67), t + 0.7); // a hidden strip takes no touches
    EXPECT_EQ(delegate.take(), Lines{});
    for (int n = 0; n < 128; ++n) ASSERT_EQ(strip->clickCount(n), 0) << n;
}

TEST_F(KeyboardStrip, HeldKeysShowTheirOnImageAndBlackKeysAreDarkAcrossTheirWidth) {
    settle();
    const double t = now();
    finger(1).down(strip, on(2), t); // D
    finger(2).down(strip, on(6), t); // F#
    // Stops here if the key images were not found, since the colour probes below would then fail
    // without showing the cause.
    ASSERT_FALSE(ui::Image::named(QStringLiteral("Keyboard_Black_Off-Zem")).isNull())
        << "artbuild draws the keys into " << ZEM_RESOURCE_DIR;
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        setPixelRatio(ratio);
        const QImage image = render();
        const QPointF origin = strip->frame().topLeft();
        // The bottom note is still 0, so 1.5 * kW is the middle of D, which is held, and 4.5 * kW
        // the middle of G, which is not. At y = 220 both points are clear of the black keys.
        const QColor held = colourAt(image, origin + QPointF(1.5 * kW, 220));
        const QColor idle = colourAt(image, origin + QPointF(4.5 * kW, 220));
        EXPECT_GT(held.green() - held.blue(), 60) << held.name().toStdString();           // lime
        EXPECT_LT(std::abs(idle.green() - idle.blue()), 30) << idle.name().toStdString(); // ivory
        EXPECT_GT(idle.red(), 200);
        for (const int note : {1, 3, 8}) { // idle black keys, edge to edge
            const QRectF key = strip->getKeyboardRect(note);
            // Probes 0.6 points inside each edge as well as the middle: an image drawn narrower
            // than its key would let the ivory show through at the sides.
            for (const double dx : {0.6, kW / 2, kW - 0.6}) {
                const QColor c = colourAt(image, origin + QPointF(key.x() + dx, 60));
                EXPECT_LT(c.lightness(), 80) << "note " << note << " at " << dx;
            }
        }
        // F# is the held black key, so it is left out of the idle notes above and must show the
        // lime tint instead.
        const QColor heldBlack =
            colourAt(image, origin + QPointF(strip->getKeyboardRect(6).x() + kW / 2, 100));
        EXPECT_GT(heldBlack.green() - heldBlack.blue(), 40) << heldBlack.name().toStdString();
    }
    finger(1).up(t + 0.1);
    finger(2).up(t + 0.1);
}

} // namespace
} // namespace zem
