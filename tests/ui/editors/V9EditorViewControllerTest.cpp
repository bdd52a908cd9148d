#include "harness/EditorPageTest.h"

#include "app/bridge/HostEventNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"

namespace zem::test {
namespace {

// A page with one knob, one alternative knob and one toggle that counts its refreshes.
class CountingPage : public ui::V9EditorViewController {
public:
    CountingPage() : V9EditorViewController(0) {}
    void viewDidLoad() override {
        knob = new RotaryKnob(QRectF(0, 0, 100, 100));
        knob->setKnobResolution(128);
        view()->addSubview(knob);
        bindKnob(knob);
        altKnob = new RotaryKnob(QRectF(100, 0, 100, 100));
        altKnob->setKnobResolution(128);
        view()->addSubview(altKnob);
        bindKnob(altKnob, true);
        toggle = new ToggleButton(QRectF(200, 0, 100, 40));
        view()->addSubview(toggle);
        bindToggle(toggle);
    }
    void updateUI() override { ++refreshes; }
    RotaryKnob* knob = nullptr;
    RotaryKnob* altKnob = nullptr;
    ToggleButton* toggle = nullptr;
    int refreshes = 0;
};

class V9EditorViewControllerTest : public EditorPageTest {
protected:
    void post(std::initializer_list<std::pair<std::string_view, int>> info) {
        NotificationCenter::defaultCenter().post(V9HostEventProgramParameterDidChange, nullptr,
                                                 UserInfo(info));
    }
};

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
    page->altKnob->setTag(34);
    page->altKnob->setValueInternal(5);
    page->altKnob->sendActions(ui::ValueChanged);
    EXPECT_EQ(host().getProgramParameter(track, 34, 0, 0), 5);

    page->toggle->setTag(77);
    for (bool on : {true, false}) {
        page->toggle->setIsOn(on);
        page->toggle->sendActions(ui::TouchUpInside);
        EXPECT_EQ(host().getProgramParameter(track, 77, 0, 0), on ? 1 : 0);
    }
}

TEST_F(V9EditorViewControllerTest, RefreshesOnlyForTracksZeroToSevenAndOnlyWhileShown) {
    CountingPage* page = open(new CountingPage);
    const int current = host().getCurrentTrack();
    page->refreshes = 0;
    post({{"trackNumber", 8}, {"parameterID", 47}});
    post({{"parameterID", 47}});
    post({{"trackNumber", current}});
    EXPECT_EQ(page->refreshes, 0);
    post({{"trackNumber", current}, {"parameterID", 47}});
    EXPECT_EQ(page->refreshes, 1);

    page->view()->removeFromSuperview();
    EXPECT_FALSE(page->isObserving());
    post({{"trackNumber", current}, {"parameterID", 47}});
    EXPECT_EQ(page->refreshes, 1);
    delete page;
}

TEST_F(V9EditorViewControllerTest, WithoutAHostTheHandlersCallNothing) {
    CountingPage* page = open(new CountingPage, kPageSize, false);
    EXPECT_EQ(page->host(), nullptr);
    expectWritesNothing([&] {
        page->knob->setTag(47);
        page->knob->setValueInternal(3);
        page->knob->sendActions(ui::ValueChanged);
    });
}

} // namespace
} // namespace zem::test
