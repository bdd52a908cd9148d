// The scaled keyboard pad and the chord pad alone in the window, on a scale host of
// their own, with delegates that record every report.
#include "harness/UiTest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/LayerClock.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/KeyMarkView.h"
#include "ui/perform/V9ScaledChordPad.h"
#include "ui/perform/V9ScaledChordPadDelegate.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledKeyboardPad.h"
#include "ui/perform/V9ScaledKeyboardPadDelegate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zem::test {
namespace {

struct Report {
    bool on;
    int note;
    int velocity;
    uint64_t time;
};

class RecordingPadDelegate : public V9ScaledKeyboardPadDelegate, public V9ScaledChordPadDelegate {
public:
    void scaledKeyboardNoteOn(V9ScaledKeyboardPad&, int note, int velocity, uint64_t time) override {
        reports.push_back({true, note, velocity, time});
    }
    void scaledKeyboardNoteOff(V9ScaledKeyboardPad&, int note, uint64_t time) override {
        reports.push_back({false, note, 0, time});
    }
    void scaledChordPadNoteOn(V9ScaledChordPad&, int note, int velocity, uint64_t time) override {
        reports.push_back({true, note, velocity, time});
    }
    void scaledChordPadNoteOff(V9ScaledChordPad&, int note, uint64_t time) override {
        reports.push_back({false, note, 0, time});
    }
    // "+60" for a note-on, "-60" for a note-off, in order; taken away.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const Report& r : reports) out.push_back(line(r.on, r.note));
        reports.clear();
        return out;
    }
    static std::string line(bool on, int note) {
        std::string text(1, on ? '+' : '-');
        text += std::to_string(note);
        return text;
    }
    std::vector<Report> reports;
};

using Lines = std::vector<std::string>;

class ScaledPadTest : public UiTest {
protected:
    static constexpr QRectF kPadFrame{0, 100, 812, 88};

    void SetUp() override {
        UiTest::SetUp();
        scales.setScaleType(kScaleIonian);
        scales.setKey(0);
        scales.setOctRange(2);
        scales.setOctPosition(4);
        keyboard = add(new V9ScaledKeyboardPad(kPadFrame));
        keyboard->setScale(&scales);
        keyboard->setDelegate(&delegate);
        chords = add(new V9ScaledChordPad(kPadFrame));
        chords->setScale(&scales);
        chords->setDelegate(&delegate);
        window->layoutTree();
        reload();
    }
    void reload() {
        keyboard->reloadKeyboardAnimated(false);
        chords->reloadKeyboardAnimated(false);
    }
    void showOnly(V9ScaledPad* pad) {
        keyboard->setHidden(pad != keyboard);
        chords->setHidden(pad != chords);
    }
    // A window point on the visible key of `note` (the chord pad: its chord's root).
    static QPointF keyPoint(const V9ScaledPad* pad, int note) {
        for (const V9ScaledKeyView* key : pad->keyViews())
            if (!key->isHidden() && key->noteNumber() == note)
                return key->convertPointTo(QPointF(key->bounds().center().x(), 40), nullptr);
        ADD_FAILURE() << "no key for note " << note;
        return {};
    }
    static double baseX(const V9ScaledPad* pad) { return pad->baseView()->frame().x(); }

    ScaleHost scales{nullptr};
    RecordingPadDelegate delegate;
    V9ScaledKeyboardPad* keyboard = nullptr;
    V9ScaledChordPad* chords = nullptr;
};

TEST_F(ScaledPadTest, TablesHoldTheScaleFromOctaveZeroUpToNote127) {
    ASSERT_EQ(keyboard->noteTable().size(), 75u);
    EXPECT_EQ(std::vector<int>(keyboard->noteTable().begin(), keyboard->noteTable().begin() + 8),
              (std::vector<int>{0, 2, 4, 5, 7, 9, 11, 12}));
    EXPECT_EQ(keyboard->noteTable().back(), 127);
    EXPECT_EQ(keyboard->numberOfKey(), 15);
    EXPECT_DOUBLE_EQ(keyboard->keyWidth(), 812.0 / 15);
    EXPECT_EQ(keyboard->calcKeyRect2(2), QRectF(2 * 812.0 / 15, 0, 812.0 / 15, 88));
    EXPECT_EQ(V9ScaledPad::calcVelocity(0.7), 100);

    // The chord table stops at the last root below 128 and is sorted by root.
    const std::vector<Chord>& table = chords->chordTable();
    ASSERT_FALSE(table.empty());
    EXPECT_LT(table.back().Key, 128);
    EXPECT_GE(scales.chordAt(int(table.size()), 0).Key, 128);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const Chord& a, const Chord& b) { return a.Key < b.Key; }));
    EXPECT_EQ(table.front().Key, 0);

    scales.setScaleType(kScaleOctave);
    scales.setOctRange(1);
    reload();
    EXPECT_EQ(keyboard->numberOfKey(), 2);
    EXPECT_EQ(keyboard->noteTable(), (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 96, 108, 120}));
    const auto shown = std::count_if(keyboard->keyViews().begin(), keyboard->keyViews().end(),
                                     [](const V9ScaledKeyView* k) { return !k->isHidden(); });
    EXPECT_EQ(shown, 11); // the longer row's other keys are hidden

    // Without a scale host the tables are empty.
    V9ScaledKeyboardPad alone(kPadFrame);
    alone.setScale(nullptr);
    EXPECT_TRUE(alone.noteTable().empty());
}

TEST_F(ScaledPadTest, TheRowScrollsByOctavesAndStopsWithKey127AtTheRightEdge) {
    scales.setOctRange(4);
    scales.setOctPosition(7);
    reload();
    ASSERT_EQ(keyboard->numberOfKey(), 29);
    const double w = 812.0 / 29;
    EXPECT_NEAR(baseX(keyboard), -46 * w, 1e-9); // not 49 keys
    const V9ScaledKeyView* last = keyboard->keyViews()[74];
    EXPECT_EQ(last->noteNumber(), 127);
    EXPECT_NEAR(last->convertRectTo(last->bounds(), keyboard).right(), 812, 1e-9);

    // updateDisplay animates to a new position over 0.5 s, and only when it differs.
    keyboard->updateDisplay();
    EXPECT_FALSE(keyboard->baseView()->isAnimating());
    scales.setOctPosition(2);
    keyboard->updateDisplay();
    EXPECT_TRUE(keyboard->baseView()->isAnimating());
    EXPECT_EQ(keyboard->octPosition(), 2);
    EXPECT_NEAR(baseX(keyboard), -2 * 7 * w, 1e-9);
    advance(0.25);
    const double shownX =
        keyboard->baseView()->shownCenter().x() - keyboard->baseView()->bounds().width() / 2;
    EXPECT_LT(shownX, -2 * 7 * w);
    EXPECT_GT(shownX, -46 * w);
    advance(0.3);
    EXPECT_FALSE(keyboard->baseView()->isAnimating());
}

TEST_F(ScaledPadTest, AnAnimatedReloadFadesOutAndInOver035Seconds) {
    scales.setScaleType(kScaleMajorPentatonic);
    keyboard->reloadKeyboardAnimated(true);
    EXPECT_EQ(keyboard->noteTable().size(), 75u); // rebuilt when faded out
    advance(0.1);
    EXPECT_GT(keyboard->shownAlpha(), 0.05);
    EXPECT_LT(keyboard->shownAlpha(), 0.95);
    advance(0.11);
    EXPECT_LT(keyboard->shownAlpha(), 0.1);
    EXPECT_EQ(keyboard->noteTable().size(), 54u); // 5 per octave, 0 ... 127
    // A second reload while the first runs leaves one fade-in.
    keyboard->reloadKeyboardAnimated(true);
    advance(0.36);
    EXPECT_DOUBLE_EQ(keyboard->shownAlpha(), 1.0);
    EXPECT_DOUBLE_EQ(keyboard->alpha(), 1.0);
    EXPECT_EQ(ui::runningAnimationCount(), 0);
}

TEST_F(ScaledPadTest, APadRemovedMidFadeEndsItsAnimationsWithoutTheReload) {
    keyboard->reloadKeyboardAnimated(true);
    scales.setOctPosition(6);
    chords->updateDisplay();
    advance(0.1);
    ASSERT_GT(ui::runningAnimationCount(), 0);
    delete keyboard;
    keyboard = nullptr;
    chords->removeFromSuperview();
    delete chords;
    chords = nullptr;
    EXPECT_EQ(ui::runningAnimationCount(), 0);
    advance(0.5); // no completion runs on a pad that is gone
}

TEST_F(ScaledPadTest, KeysCarryTheTonicMarkAndTheAccidentalLook) {
    scales.setScaleType(kScaleChromatic);
    scales.setScaleSteps(12);
    scales.setKey(2);
    reload();
    for (const V9ScaledKeyView* key : keyboard->keyViews()) {
        const int pc = key->noteNumber() % 12;
        EXPECT_EQ(key->isKey(), pc == 2) << key->noteNumber();
        EXPECT_EQ(key->keyView() != nullptr, pc == 2) << key->noteNumber();
        EXPECT_EQ(key->black(), ((0xAB5 >> pc) & 1) == 0) << key->noteNumber();
    }
    const V9ScaledKeyView* d = keyboard->keyViews()[60]; // the row starts at the key: note 62
    ASSERT_EQ(d->noteNumber(), 62);
    ASSERT_NE(d->keyView(), nullptr);
    const QRectF b = d->bounds();
    EXPECT_EQ(d->keyView()->frame(), QRectF(b.center().x() - 3, b.bottom() - 22, 6, 6));
    scales.setScaleType(kScaleIonian); // key D: key 60 is the fifth step of octave 8
    reload();
    EXPECT_EQ(d->noteNumber(), 105);
    EXPECT_EQ(d->keyView(), nullptr);
}

TEST_F(ScaledPadTest, KeyboardPadSlidesTwoFingersOnOneKeyAndCancel) {
    showOnly(keyboard);
    const double t = now();
    touches().touch(1).down(keyPoint(keyboard, 60), t);
    ASSERT_EQ(delegate.reports.size(), 1u);
    const Report first = delegate.reports[0];
    EXPECT_EQ(first.velocity, 100);
    EXPECT_EQ(first.time, ui::LayerClock::instance().nowTicks());
    delegate.reports.clear();

    // A slide: the new note at t, the old note's release at t + 1.
    touches().touch(1).move(keyPoint(keyboard, 62), t + 0.1);
    ASSERT_EQ(delegate.take(), (Lines{"+62", "-60"}));
    touches().touch(1).move(keyPoint(keyboard, 64), t + 0.2);
    ASSERT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(delegate.reports[1].time, delegate.reports[0].time + 1);
    delegate.reports.clear();

    // A second finger on the same key: two note-ons, the key down until both are up.
    touches().touch(2).down(keyPoint(keyboard, 64), t + 0.3);
    EXPECT_EQ(delegate.take(), Lines{"+64"});
    EXPECT_EQ(keyboard->noteCount(64), 2);
    touches().touch(2).up(t + 0.4);
    EXPECT_EQ(delegate.take(), Lines{"-64"});
    EXPECT_TRUE(keyboard->keyViews()[37]->keyDown()); // 64 = key 37 (5 octaves of 7, + 2)
    touches().touch(1).up(t + 0.5);
    EXPECT_EQ(delegate.take(), Lines{"-64"});
    EXPECT_FALSE(keyboard->keyViews()[37]->keyDown());
    EXPECT_FALSE(keyboard->isTracking());

    // A cancel (the window deactivated) releases every note with one stamp.
    touches().together([&] {
        touches().touch(3).down(keyPoint(keyboard, 67), t + 0.6);
        touches().touch(4).down(keyPoint(keyboard, 72), t + 0.6);
    });
    EXPECT_EQ(delegate.take(), (Lines{"+67", "+72"}));
    advance(0.05);
    window->cancelAllTouches();
    ASSERT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(delegate.reports[0].time, delegate.reports[1].time);
    EXPECT_EQ(delegate.take(), (Lines{"-67", "-72"}));
    EXPECT_TRUE(keyboard->trackingTouches().empty());
    EXPECT_EQ(keyboard->noteCount(67) + keyboard->noteCount(72), 0);
}

TEST_F(ScaledPadTest, AKeyboardTouchBeginningOnNoKeyPlaysOnlyOnceItReachesOne) {
    showOnly(keyboard);
    // A key not shown (as during a reload) is no key.
    keyboard->keyViews()[35]->setHidden(true); // note 60
    const double t = now();
    touches().touch(1).down(keyPoint(keyboard, 59) + QPointF(keyboard->keyWidth(), 0), t);
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_TRUE(keyboard->isTracking());
    ASSERT_EQ(keyboard->triggerCount().size(), 1u);
    EXPECT_EQ(keyboard->triggerCount()[0].first, -1);
    touches().touch(1).move(keyPoint(keyboard, 62), t + 0.1);
    EXPECT_EQ(delegate.take(), Lines{"+62"});
    touches().touch(1).up(t + 0.2);
    EXPECT_EQ(delegate.take(), Lines{"-62"});
}

TEST_F(ScaledPadTest, ChordPadFollowsTheMostRecentFinger) {
    showOnly(chords);
    const Chord c = *std::find_if(chords->chordTable().begin(), chords->chordTable().end(),
                                  [](const Chord& x) { return x.Key == 60; });
    const Chord f = *std::find_if(chords->chordTable().begin(), chords->chordTable().end(),
                                  [](const Chord& x) { return x.Key == 65; });
    const auto strike = [](const Chord& chord, char sign) {
        Lines out;
        for (int j = 0; j < chord.Count; ++j)
            out.push_back(RecordingPadDelegate::line(sign == '+', chord.Notes[j]));
        return out;
    };
    const double t = now();

    // A second finger on the sounding chord does nothing; lifting the first releases it.
    touches().touch(1).down(keyPoint(chords, 60), t);
    EXPECT_EQ(delegate.take(), strike(c, '+'));
    touches().touch(2).down(keyPoint(chords, 60), t + 0.1);
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_EQ(chords->touchInfo().size(), 1u);
    touches().touch(1).up(t + 0.2);
    EXPECT_EQ(delegate.take(), strike(c, '-'));
    touches().touch(2).up(t + 0.3);
    EXPECT_TRUE(delegate.reports.empty());

    // Fingers A then B: lifting B returns to A's chord; notes of both are struck again.
    touches().touch(3).down(keyPoint(chords, 60), t + 0.4);
    delegate.reports.clear();
    touches().touch(4).down(keyPoint(chords, 65), t + 0.5);
    Lines change = strike(c, '-');
    for (const std::string& line : strike(f, '+')) change.push_back(line);
    EXPECT_EQ(delegate.take(), change); // C and F share note 60: released and struck again
    EXPECT_TRUE(V9ScaledChordPad::sameChord(chords->currentChord(), f));
    touches().touch(4).up(t + 0.6);
    change = strike(f, '-');
    for (const std::string& line : strike(c, '+')) change.push_back(line);
    EXPECT_EQ(delegate.take(), change);
    // Fingers A then B again: lifting A while B is down changes nothing audible.
    touches().touch(5).down(keyPoint(chords, 65), t + 0.7);
    delegate.reports.clear();
    touches().touch(3).up(t + 0.8);
    EXPECT_TRUE(delegate.reports.empty());
    EXPECT_TRUE(V9ScaledChordPad::sameChord(chords->currentChord(), f));

    // Sliding off the keys (below the pad) releases the chord; the touch stays tracked.
    touches().touch(5).move(QPointF(300, kPadFrame.bottom() + 40), t + 0.9);
    EXPECT_EQ(delegate.take(), strike(f, '-'));
    EXPECT_EQ(chords->touchInfo().size(), 1u);
    EXPECT_EQ(chords->currentChord().Key, -1);
    touches().touch(5).move(keyPoint(chords, 60), t + 1.0);
    EXPECT_EQ(delegate.take(), strike(c, '+'));

    // The last lift releases every sounding note and clears every key.
    touches().touch(5).up(t + 1.1);
    EXPECT_EQ(delegate.take(), strike(c, '-'));
    for (int note = 0; note < 128; ++note) EXPECT_EQ(chords->noteCount(note), 0) << note;
    for (const V9ScaledKeyView* key : chords->keyViews()) EXPECT_FALSE(key->keyDown());
}

TEST_F(ScaledPadTest, ChordPadCancelReleasesEverythingWithoutPlayingTheOlderChord) {
    showOnly(chords);
    const double t = now();
    touches().touch(1).down(keyPoint(chords, 60), t);
    touches().touch(2).down(keyPoint(chords, 67), t + 0.1);
    delegate.reports.clear();
    advance(0.05);
    // Hiding the pad (chord mode swapping the pads) cancels its touches.
    chords->setHidden(true);
    for (const Report& r : delegate.reports) EXPECT_FALSE(r.on) << r.note;
    EXPECT_FALSE(delegate.reports.empty());
    for (int note = 0; note < 128; ++note) EXPECT_EQ(chords->noteCount(note), 0) << note;
    EXPECT_TRUE(chords->touchInfo().empty());
}

TEST_F(ScaledPadTest, ChordTriggersIgnoreNotesOutOfRangeAndTheEmptyChord) {
    chords->triggerOnChord(&V9ScaledChordPad::kEmptyChord, 100, 1);
    chords->triggerOnChord(nullptr, 100, 1);
    const Chord wild{{-5, 130, 64, 64}, 4, 64};
    chords->triggerOnChord(&wild, 100, 1);
    EXPECT_EQ(delegate.take(), Lines{"+64"}); // a sounding note is not struck twice
    chords->triggerOn(64, 0, 2);              // velocity 0 is a release
    EXPECT_EQ(delegate.take(), Lines{"-64"});
    chords->triggerOff(64, 3); // not sounding: nothing
    keyboard->triggerOn(128, 100, 4);
    keyboard->triggerOn(-1, 100, 4);
    EXPECT_TRUE(delegate.reports.empty());
}

} // namespace
} // namespace zem::test
