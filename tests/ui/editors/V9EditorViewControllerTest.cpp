/*
 * Exercises the common base class of the editor pages through a small concrete page with bound
 * knobs, a toggle and chooser buttons. Control events enter through sendActions() or simulated
 * touches, and their effect is read back from the host's program parameters, the page's refresh
 * counter or the controller it presents. Host changes enter as posted notifications, which a page
 * hears only while its view is in the window. The row geometry test at the end needs no page and
 * builds its rows in a bare view.
 */
#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"

namespace zem::test {
namespace {

// A page with one knob, one alternative knob, one toggle and two chooser buttons that
// counts its refreshes.
class CountingPage : public ui::V9EditorViewController {
public:
    CountingPage() : V9EditorViewController(0) {}
    // Ends with a call to updateUI(), so building the page already counts as one refresh; tests
    // that count later ones must reset the counter or allow for it.
    void setupOutlets() override {
        knob = new RotaryKnob(QRectF(0, 0, 100, 100));
        knob->setKnobResolution(128);
        view()->addSubview(knob);
        bindKnob(knob);
        altKnob = new RotaryKnob(QRectF(100, 0, 100, 100));
        altKnob->setKnobResolution(128);
        view()->addSubview(altKnob);
        // The second argument selects the switch form of the write. Both knobs can then carry the
        // same tag and still write the parameter differently.
        bindKnob(altKnob, true);
        toggle = new ToggleButton(QRectF(200, 0, 100, 40));
        view()->addSubview(toggle);
        bindToggle(toggle);
        for (int i = 0; i < 2; ++i) {
            choosers[i] = new ui::Button(QRectF(40 + 200 * i, 300, 120, 40));
            choosers[i]->setTag(i);
            choosers[i]->addTarget(this, ui::TouchUpInside, [this](ui::Control* sender, ui::ControlEvent) {
                chooserPushed(static_cast<ui::Button*>(sender));
            });
            view()->addSubview(choosers[i]);
        }
        // Lies well to the right of the first chooser button, so the popover opened there does not
        // cover it and a tap on it counts as a touch outside.
        below = new ui::Button(QRectF(700, 450, 120, 40));
        below->addTarget(this, ui::TouchUpInside, [this](ui::Control*, ui::ControlEvent) { ++belowTaps; });
        view()->addSubview(below);
        updateUI();
    }
    void updateUI() override { ++refreshes; }
    // Opens a chooser for the button's tag; a choice writes the host, as a page's
    // chooser callback would.
    void chooserPushed(ui::Button* sender) {
        auto* chooser = new ui::ViewController;
        chooser->setPreferredContentSize(QSizeF(200, 240));
        // popupFx and opened change only when the chooser was really presented. A refused push
        // therefore leaves the values of the popover already open, which the tests rely on.
        if (presentChooser(chooser, sender, ui::ArrowUp | ui::ArrowDown)) {
            popupFx = sender->tag();
            opened = chooser;
        }
    }
    void choose(int value) { setProgramValueParameter(47, value); }
    // A QPointer turns null when the controller is destroyed, so a test never compares against a
    // dangling chooser.
    QPointer<ui::ViewController> opened;
    ui::Button* choosers[2] = {};
    ui::Button* below = nullptr;
    int belowTaps = 0;
    RotaryKnob* knob = nullptr;
    RotaryKnob* altKnob = nullptr;
    ToggleButton* toggle = nullptr;
    int refreshes = 0;
};

class V9EditorViewControllerTest : public EditorPageTest {
protected:
    // Posts with no sender, and takes just the keys a test lists, so a test can leave one out.
    // Observers run before post() returns, which is why callers check the counter without draining
    // first.
    void post(std::initializer_list<std::pair<std::string_view, int>> info) {
        NotificationCenter::defaultCenter().post(V9HostEventProgramParameterDidChange, nullptr,
                                                 UserInfo(info));
    }
};

// The handlers read the tag when the event arrives, not when the knob is bound: the same knob
// writes parameter 77 and, once retagged, parameter 34.
TEST_F(V9EditorViewControllerTest, HandlersWriteThroughTheValueAndSwitchForms) {
    CountingPage* page = open(new CountingPage);
    const int track = host().getCurrentTrack();

    page->knob->setTag(77);
    page->knob->setValueInternal(40);
    page->knob->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getProgramParameter(track, 77, 0, 0), 40);

    page->knob->setTag(34);
    page->knob->setValueInternal(5);
    page->knob->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getProgramParameter(track, 34, 0, 0),
              0); // the value form leaves the switch argument at 0
    // Same parameter and same value as the knob above; only the binding differs, so the 5 read
    // back must come from the switch form.
    page->altKnob->setTag(34);
    page->altKnob->setValueInternal(5);
    page->altKnob->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getProgramParameter(track, 34, 0, 0), 5);

    page->toggle->setTag(77);
    // On comes first, so the parameter goes from the knob's 40 to 1 and then to 0. Each step
    // changes the stored value, and a missing write would show.
    for (bool on : {true, false}) {
        page->toggle->setIsOn(on);
        page->toggle->sendActions(ui::ValueChanged);
        EXPECT_EQ(host().getProgramParameter(track, 77, 0, 0), on ? 1 : 0);
    }
}

TEST_F(V9EditorViewControllerTest, RefreshesOnlyForTracksZeroToSevenAndOnlyWhileShown) {
    CountingPage* page = open(new CountingPage);
    const int current = host().getCurrentTrack();
    // Opening the page has already refreshed it, so the count starts again from here.
    page->refreshes = 0;
    // Three posts that must be ignored: track 8 is the first past the range 0 to 7, the second has
    // no track and the third has no parameter.
    post({{"trackNumber", 8}, {"parameterID", 47}});
    post({{"parameterID", 47}});
    post({{"trackNumber", current}});
    EXPECT_EQ(page->refreshes, 0);
    post({{"trackNumber", current}, {"parameterID", 47}});
    EXPECT_EQ(page->refreshes, 1);

    page->view()->removeFromSuperview();
    EXPECT_FALSE(page->isObserving());
    // The very post that refreshed the page above; only the missing view makes the difference.
    post({{"trackNumber", current}, {"parameterID", 47}});
    EXPECT_EQ(page->refreshes, 1);
    delete page;
}

TEST_F(V9EditorViewControllerTest, WithoutAHostTheHandlersCallNothing) {
    // The last argument opens the page without a host, so its handlers have to cope with a null
    // host().
    CountingPage* page = open(new CountingPage, kPageSize, false);
    EXPECT_EQ(page->host(), nullptr);
    expectWritesNothing([&] {
        page->knob->setTag(47);
        page->knob->setValueInternal(3);
        page->knob->sendActions(ui::ValueChanged);
    });
}

TEST_F(V9EditorViewControllerTest, AChooserOpensOnceStaysAfterAChoiceAndATouchOutsideOnlyClosesIt) {
    CountingPage* page = open(new CountingPage);
    EXPECT_EQ(page->popupFx, -1);
    touches().tap(page->choosers[0], page->choosers[0]->bounds().center(), now());
    settle();
    ASSERT_TRUE(page->opened);
    // The presented controller is a navigation controller wrapped around the chooser, so the
    // chooser itself is found as its top controller.
    auto* navigation = qobject_cast<ui::NavigationController*>(page->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->topViewController(), page->opened.data());
    EXPECT_EQ(navigation->presentationOptions().sourceView, page->choosers[0]);
    EXPECT_EQ(navigation->presentationOptions().sourceRect, page->choosers[0]->bounds());
    EXPECT_EQ(navigation->presentationOptions().arrowDirections, unsigned(ui::ArrowUp | ui::ArrowDown));
    EXPECT_EQ(page->popupFx, 0);

    // A push on either chooser button while one is open does nothing (handlers called
    // directly: by touch the open popover takes the touch first).
    QPointer<ui::ViewController> first = page->opened;
    // The second button has tag 1. popupFx staying 0 shows that its push was refused and not
    // merely that the same chooser was opened again.
    for (ui::Button* b : page->choosers) page->chooserPushed(b);
    EXPECT_EQ(page->presentedViewController(), navigation);
    EXPECT_EQ(page->opened, first);
    EXPECT_EQ(page->popupFx, 0);

    // A choice writes the host and leaves the popover and the observers in place.
    page->choose(9);
    // Lets the host's notification of the write arrive, so the checks below also cover the page's
    // reaction to it.
    drain();
    EXPECT_EQ(host().getProgramParameter(host().getCurrentTrack(), 47, 0, 0), 9);
    EXPECT_EQ(page->presentedViewController(), navigation);
    EXPECT_TRUE(page->isObserving());

    // A touch outside closes it and reaches nothing below.
    touches().tap(page->below, page->below->bounds().center(), now());
    settle();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(page->belowTaps, 0);
    // The same tap at the same point now counts. This proves that the button can be reached, so
    // the 0 above was the popover's doing and not a missed tap.
    touches().tap(page->below, page->below->bounds().center(), now());
    settle();
    EXPECT_EQ(page->belowTaps, 1);
}

TEST_F(V9EditorViewControllerTest, ANewlyShownPageReadsWhatChangedWhileNoPageObserved) {
    CountingPage* page = open(new CountingPage);
    EXPECT_EQ(page->refreshes, 2); // setupOutlets and viewWillAppear
    page->view()->removeFromSuperview();
    // Written while the page is off the window, so no refresh follows and the count stays at 2.
    // The next page has to refresh itself on opening to catch up.
    host().setProgramParameter(host().getCurrentTrack(), 47, 0, 5, 0);
    drain();
    EXPECT_EQ(page->refreshes, 2);
    delete page;
    auto* next = open(new CountingPage);
    EXPECT_GE(next->refreshes, 1);
    expectWritesNothing([&] { next->updateUI(); });
}

TEST_F(V9EditorViewControllerTest, TrackRowsStackEightRowsUnderTheCaptionRow) {
    ui::View parent(QRectF(0, 0, 938, 542));
    std::vector<int> filled;
    const auto rows =
        ui::V9EditorViewController::buildTrackRows(&parent, {}, [&](ui::View* inner, int track) {
            filled.push_back(track);
            inner->setTag(track);
        });
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    struct Case {
        int track;
        double y, height;
    };
    // Row t starts at 4 + 67.25 * t: row 1 at 71.25 and row 7 at 4 + 470.75 = 474.75.
    for (const Case& c : {Case{0, 4, 67.25}, Case{1, 71.25, 67.25}, Case{7, 474.75, 67.25}}) {
        SCOPED_TRACE(c.track);
        EXPECT_DOUBLE_EQ(rows[c.track]->frame().y(), c.y);
        EXPECT_DOUBLE_EQ(rows[c.track]->frame().height(), c.height);
        EXPECT_EQ(rows[c.track]->superview(), &parent);
    }
    // Eight rows of 67.25 make 538, and with the 4 above them they fill the parent's 542 exactly.
    EXPECT_DOUBLE_EQ(rows[7]->frame().bottom(), 542);
}

} // namespace
} // namespace zem::test
