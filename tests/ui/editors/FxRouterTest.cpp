/*
 * Checks the effect routing panel: how a mode selects titles, frames and background lines, and
 * which code the delegate hears for each action. The fixture's delegate copies the panel's whole
 * state whenever a code arrives, so tests can prove that a property was set before its code went
 * out. Setting the mode lays the panel out at once, whereas the tested setters for values and
 * switches just store and need updateUI to show. Layout and line tests run from tables with one
 * row per mode.
 */
#include "ui/editors/FxRouter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/harness/UiTest.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxRouterBg.h"
#include "ui/editors/FxRouterDelegate.h"

#include <functional>
#include <memory>
#include <vector>

namespace zem {
namespace {

using test::UiTest;
using F = V9UIFactory;

constexpr QSizeF kPanelSize(938, 246);

// The panel's state when the delegate hears a code.
struct Heard {
    // Plain copies, taken while the code is being delivered. Reading the router after the tap
    // would not reveal a property that was set too late.
    int code;
    int mode;
    bool fx1On, fx2On, fx1Selected, fx2Selected, pan1On, pan2On;
    int bus1, bus2, pan1, pan2, level1, level2;
};

class RecordingDelegate : public FxRouterDelegate {
public:
    void fxParameterChanged(FxRouter* r, int code) override {
        heard.push_back(Heard{code, r->mode(), r->isFx1On(), r->isFx2On(), r->isFx1Selected(),
                              r->isFx2Selected(), r->isPan1On(), r->isPan2On(), r->bus1(), r->bus2(),
                              r->pan1(), r->pan2(), r->level1(), r->level2()});
    }
    std::vector<int> codes() const {
        std::vector<int> result;
        for (const Heard& h : heard) result.push_back(h.code);
        return result;
    }
    std::vector<Heard> heard;
};

class FxRouterTest : public UiTest {
protected:
    void SetUp() override {
        // The base fixture has to be ready first, since add() and settle() belong to it. The
        // settle() also performs the first layout, which replaces the texts the panel is built
        // with.
        UiTest::SetUp();
        router = add(new FxRouter(QRectF(QPointF(0, 0), kPanelSize)));
        router->setDelegate(&delegate);
        settle();
    }
    // A tap in the middle of a control, later than the last one.
    void tap(ui::View* view) {
        // Whole seconds between taps keep them apart as separate gestures. The counter is shared
        // with flick(), so both kinds can be mixed in one test.
        time += 1;
        touches().tap(view, view->bounds().center(), time);
    }
    // A quick upward flick: the knob steps up by one.
    void flick(SmallRotaryKnob* knob) {
        time += 1;
        const QPointF centre = knob->knob()->bounds().center();
        touches()
            .touch(1)
            .down(knob->knob(), centre, time)
            .move(knob->knob(), centre - QPointF(0, 20), time + 0.05);
        // The finger travels 20 points in 0.05 s and leaves 0.03 s later. The knob tests count on
        // a change of exactly one step, so distance and timing should be altered together with
        // their expected values.
        touches().touch(1).up(time + 0.08);
    }

    FxRouter* router = nullptr;
    RecordingDelegate delegate;
    double time = 1;
};

// --- Routing type ---

struct RoutingCase {
    int from;
    bool serialPushed;
    int to;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the type. Without it a failing case would be reported as raw bytes.
void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << (c.serialPushed ? "SERIAL" : "PARALLEL") << " in mode " << c.from;
}

// Joins the panel fixture with a parameter, so each row of the table runs as its own test with a
// new router and an empty log.
class FxRouterRoutingTest : public FxRouterTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(FxRouterRoutingTest, SwitchesMapTheModeThenSendCodeZero) {
    const RoutingCase c = GetParam();
    router->setMode(c.from);
    EXPECT_TRUE(delegate.heard.empty()) << "setMode sends nothing";
    // Modes 0, 2 and 5 are the serial ones, with 1, 3 and 6 as their parallel partners. Mode 4
    // belongs to neither group and is kept out of the switch checks.
    const auto serialMode = [](int mode) { return mode == 0 || mode == 2 || mode == 5; };
    if (c.from != kFxRouterModeInsert) {
        EXPECT_EQ(router->serialSwitch()->isOn(), serialMode(c.from));
        EXPECT_EQ(router->parallelSwitch()->isOn(), !serialMode(c.from));
    }
    ToggleButton* pushed = c.serialPushed ? router->serialSwitch() : router->parallelSwitch();
    if (c.from == kFxRouterModeInsert) {
        // The switches are hidden: only an action arriving from elsewhere can come.
        EXPECT_TRUE(pushed->isHidden());
        // Calling the handler directly stands in for the tap, because a hidden switch cannot be
        // touched. The mode stays 4, yet the routing code is still sent.
        c.serialPushed ? router->serialSwitchPushed() : router->parallelSwitchPushed();
    } else {
        tap(pushed);
    }
    EXPECT_EQ(router->mode(), c.to);
    // Exactly one code is expected, also where the push leaves the mode as it was, as with SERIAL
    // in mode 0.
    ASSERT_EQ(delegate.codes(), std::vector<int>{kFxRouterCodeRouting});
    EXPECT_EQ(delegate.heard[0].mode, c.to) << "the mode is set before the code";
    if (c.from != kFxRouterModeInsert) {
        // A tap flips the switch by itself. Pushing SERIAL in mode 0 would turn it off although
        // the routing is still serial, so the layout has to set both switches again from the mode.
        EXPECT_EQ(router->serialSwitch()->isOn(), serialMode(c.to))
            << "the layout undoes the toggle's own flip";
        EXPECT_EQ(router->parallelSwitch()->isOn(), !serialMode(c.to));
    }
}

// SERIAL takes 1 to 0, 3 to 2 and 6 to 5, and PARALLEL goes the opposite way. The remaining rows
// push the switch that is already active, or either one in mode 4, and must leave the mode alone.
INSTANTIATE_TEST_SUITE_P(Modes, FxRouterRoutingTest,
                         ::testing::Values(RoutingCase{0, true, 0}, RoutingCase{1, true, 0},
                                           RoutingCase{2, true, 2}, RoutingCase{3, true, 2},
                                           RoutingCase{4, true, 4}, RoutingCase{5, true, 5},
                                           RoutingCase{6, true, 5}, RoutingCase{0, false, 1},
                                           RoutingCase{1, false, 1}, RoutingCase{2, false, 3},
                                           RoutingCase{3, false, 3}, RoutingCase{4, false, 4},
                                           RoutingCase{5, false, 6}, RoutingCase{6, false, 6}));

TEST_F(FxRouterTest, ModesOutsideTheTableAreIgnored) {
    router->setMode(3);
    for (int bad : {-1, 7, 1000}) {
        router->setMode(bad);
        EXPECT_EQ(router->mode(), 3);
        // The background keeps a mode of its own and is tested directly, because the router's
        // check would stop the bad number before it got that far.
        router->bg()->setMode(bad);
        EXPECT_EQ(router->bg()->mode(), 3);
    }
    EXPECT_EQ(router->titleLabel()->text(), QStringLiteral("MASTER FX MULTI"));
    EXPECT_TRUE(delegate.heard.empty());
}

// --- Layout ---

struct SideCase {
    double width;
    int mode;
    double leftX;
    double rightX;
};

TEST_F(FxRouterTest, SideViewsFollowTheWidth) {
    // The left view's x depends on the width alone. In mode 4 the right view moves left as well,
    // by 80 points at width 938 (139 to 59) and by 50 at width 740 (10 to -40).
    const SideCase cases[] = {{938, 0, 24, 139}, {938, 4, 24, 59}, {740, 0, -5, 10}, {740, 4, -5, -40}};
    for (const SideCase& c : cases) {
        router->setFrame(QRectF(0, 0, c.width, 246));
        router->setMode(c.mode);
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", mode " << c.mode);
        // The side views are moved, not resized: the left one stays 160 wide and the right one as
        // wide as the panel, even where it then reaches past an edge.
        EXPECT_EQ(router->leftView()->frame(), QRectF(c.leftX, 0, 160, 246));
        EXPECT_EQ(router->rightView()->frame(), QRectF(c.rightX, 0, c.width, 246));
        EXPECT_EQ(router->leftViewFrame(), router->leftView()->frame());
        EXPECT_EQ(router->baseFrame()->frame(), QRectF(0, 0, c.width, 246));
        EXPECT_EQ(router->bg()->frame(), QRectF(0, 0, c.width, 246));
        EXPECT_EQ(router->titleLabel()->frame(), QRectF(0, 0, c.width, 28));
    }
}

// Frames in the right view; an empty rectangle marks a hidden control.
struct LayoutCase {
    int mode;
    const char* title;
    const char* input1;
    const char* input2;
    // The rows fill these members by position, and most neighbours share a type, so a swapped pair
    // still compiles. Keep this order and the order in the table the same.
    QRectF fx1Button, fx2Button, fx1Switch, fx2Switch;
    QRectF pan1Switch, pan2Switch, pan1Knob, pan2Knob, pan1Label, pan2Label;
    QRectF level1Knob, level2Knob, level1Label, level2Label;
    QRectF bus1Button, bus2Button;
    QRectF output1Label, output2Label;
    Qt::Alignment outputAlignment;
    bool routingShown;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "mode " << c.mode;
}

// A default QRectF is all zeros, which is also what shown() returns for a hidden control, so one
// comparison covers both visibility and position.
constexpr QRectF kHidden;

QRectF r(double x, double y, double w, double h) {
    return QRectF(x, y, w, h);
}

// Some distances hold in every row and help when a row is edited. Each effect switch is 20 right
// of its button and 24 above it, and each pan switch is 22 left of its knob and 24 below the
// knob's top. Serial modes put the second effect beside the first, at x = 428 or 538, and parallel
// modes put it below, at y = 198. Level knobs appear in modes 2 and 3 alone.
const LayoutCase kLayoutCases[] = {
    {0,
     "MASTER FX COMBI",
     "MFX MAIN",
     "MFX SUB",
     r(250, 60, 82, 32),
     r(538, 60, 82, 32),
     r(270, 36, 60, 16),
     r(558, 36, 60, 16),
     r(372, 118, 16, 16),
     r(372, 174, 16, 16),
     r(394, 94, 96, 46),
     r(394, 150, 96, 46),
     r(398, 96, 84, 12),
     r(398, 152, 84, 12),
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     r(634, 57, 80, 12),
     kHidden,
     Qt::AlignRight,
     true},
    {1,
     "MASTER FX COMBI",
     "MFX MAIN",
     "MFX SUB",
     r(250, 60, 82, 32),
     r(250, 198, 82, 32),
     r(270, 36, 60, 16),
     r(270, 174, 60, 16),
     r(424, 118, 16, 16),
     r(424, 174, 16, 16),
     r(446, 94, 96, 46),
     r(446, 150, 96, 46),
     r(450, 96, 84, 12),
     r(450, 152, 84, 12),
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     r(634, 57, 80, 12),
     kHidden,
     Qt::AlignRight,
     true},
    {2,
     "MASTER FX MULTI",
     "SEND 1",
     "SEND 2",
     r(250, 60, 82, 32),
     r(428, 60, 82, 32),
     r(270, 36, 60, 16),
     r(448, 36, 60, 16),
     r(268, 118, 16, 16),
     r(268, 174, 16, 16),
     r(290, 94, 96, 46),
     r(290, 150, 96, 46),
     r(294, 97, 84, 12),
     r(294, 153, 84, 12),
     r(544, 44, 84, 46),
     r(544, 182, 84, 46),
     r(540, 46, 84, 12),
     r(540, 184, 84, 12),
     r(648, 62, 66, 28),
     r(648, 200, 66, 28),
     r(648, 46, 66, 12),
     r(648, 184, 66, 12),
     Qt::AlignHCenter,
     true},
    {3,
     "MASTER FX MULTI",
     "SEND 1",
     "SEND 2",
     r(250, 60, 82, 32),
     r(250, 198, 82, 32),
     r(270, 36, 60, 16),
     r(270, 174, 60, 16),
     r(372, 118, 16, 16),
     r(372, 174, 16, 16),
     r(394, 94, 96, 46),
     r(394, 150, 96, 46),
     r(398, 97, 84, 12),
     r(398, 153, 84, 12),
     r(544, 44, 84, 46),
     r(544, 182, 84, 46),
     r(540, 46, 84, 12),
     r(540, 184, 84, 12),
     r(648, 62, 66, 28),
     r(648, 200, 66, 28),
     r(648, 46, 66, 12),
     r(648, 184, 66, 12),
     Qt::AlignHCenter,
     true},
    {4,
     "INSERT FX",
     "LEFT",
     "RIGHT",
     r(250, 60, 82, 170),
     r(538, 60, 82, 170),
     r(270, 36, 60, 16),
     r(558, 36, 60, 16),
     r(364, 68, 16, 16),
     r(364, 206, 16, 16),
     r(386, 44, 96, 46),
     r(386, 182, 96, 46),
     r(390, 46, 84, 12),
     r(390, 184, 84, 12),
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     r(648, 62, 66, 28),
     kHidden,
     r(648, 46, 66, 12),
     kHidden,
     Qt::AlignHCenter,
     false},
    {5,
     "INSERT FX -DRUMS-",
     "IFX MAIN",
     "IFX SUB",
     r(250, 60, 82, 32),
     r(538, 60, 82, 32),
     r(270, 36, 60, 16),
     r(558, 36, 60, 16),
     r(372, 118, 16, 16),
     r(372, 174, 16, 16),
     r(394, 94, 96, 46),
     r(394, 150, 96, 46),
     r(398, 96, 84, 12),
     r(398, 152, 84, 12),
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     r(648, 62, 66, 28),
     r(648, 200, 66, 28),
     r(648, 46, 66, 12),
     r(648, 184, 66, 12),
     Qt::AlignHCenter,
     true},
    {6,
     "INSERT FX -DRUMS-",
     "IFX MAIN",
     "IFX SUB",
     r(250, 60, 82, 32),
     r(250, 198, 82, 32),
     r(270, 36, 60, 16),
     r(270, 174, 60, 16),
     r(424, 118, 16, 16),
     r(424, 174, 16, 16),
     r(446, 94, 96, 46),
     r(446, 150, 96, 46),
     r(450, 96, 84, 12),
     r(450, 152, 84, 12),
     kHidden,
     kHidden,
     kHidden,
     kHidden,
     r(648, 62, 66, 28),
     r(648, 200, 66, 28),
     r(648, 46, 66, 12),
     r(648, 184, 66, 12),
     Qt::AlignHCenter,
     true},
};

class FxRouterLayoutTest : public FxRouterTest, public ::testing::WithParamInterface<LayoutCase> {};

// The frame a control shows, or the empty rectangle while it is hidden.
QRectF shown(const ui::View* v) {
    return v->isHidden() ? QRectF() : v->frame();
}

TEST_P(FxRouterLayoutTest, PlacesEveryControlForTheMode) {
    const LayoutCase& c = GetParam();
    // Arriving from another layout shows that controls which were hidden or moved there are put
    // back. Mode 0 comes from 4, since 0 is the mode the router starts in, and the others come
    // from 0.
    router->setMode(c.mode == 0 ? 4 : 0); // start from a different layout
    router->setMode(c.mode);
    EXPECT_EQ(router->titleLabel()->text(), QString::fromLatin1(c.title));
    EXPECT_EQ(router->input1Label()->text(), QString::fromLatin1(c.input1));
    EXPECT_EQ(router->input2Label()->text(), QString::fromLatin1(c.input2));
    // The two input labels keep their place in every mode and change their text alone, so their
    // frames are not part of the table.
    EXPECT_EQ(router->input1Label()->frame(), r(178, 57, 80, 12));
    EXPECT_EQ(router->input2Label()->frame(), r(178, 221, 80, 12));
    EXPECT_EQ(shown(router->fx1Button()), c.fx1Button);
    EXPECT_EQ(shown(router->fx2Button()), c.fx2Button);
    EXPECT_EQ(shown(router->fx1Switch()), c.fx1Switch);
    EXPECT_EQ(shown(router->fx2Switch()), c.fx2Switch);
    EXPECT_EQ(shown(router->pan1Switch()), c.pan1Switch);
    EXPECT_EQ(shown(router->pan2Switch()), c.pan2Switch);
    EXPECT_EQ(shown(router->pan1Knob()), c.pan1Knob);
    EXPECT_EQ(shown(router->pan2Knob()), c.pan2Knob);
    EXPECT_EQ(shown(router->pan1Label()), c.pan1Label);
    EXPECT_EQ(shown(router->pan2Label()), c.pan2Label);
    EXPECT_EQ(shown(router->level1Knob()), c.level1Knob);
    EXPECT_EQ(shown(router->level2Knob()), c.level2Knob);
    EXPECT_EQ(shown(router->level1Label()), c.level1Label);
    EXPECT_EQ(shown(router->level2Label()), c.level2Label);
    EXPECT_EQ(shown(router->bus1Button()), c.bus1Button);
    EXPECT_EQ(shown(router->bus2Button()), c.bus2Button);
    EXPECT_EQ(shown(router->output1Label()), c.output1Label);
    EXPECT_EQ(shown(router->output2Label()), c.output2Label);
    EXPECT_EQ(router->output1Label()->textAlignment(), c.outputAlignment);
    EXPECT_EQ(router->output2Label()->textAlignment(), c.outputAlignment);
    const QRectF none;
    EXPECT_EQ(shown(router->routingLabel()), c.routingShown ? r(26, 100, 120, 20) : none);
    // The label and both switches share one flag, as they appear and disappear together; mode 4 is
    // the one that hides them.
    EXPECT_EQ(shown(router->serialSwitch()), c.routingShown ? r(32, 146, 120, 16) : none);
    EXPECT_EQ(shown(router->parallelSwitch()), c.routingShown ? r(32, 172, 120, 16) : none);
    EXPECT_EQ(router->bg()->mode(), c.mode) << "the layout ends with updateUI";
    EXPECT_TRUE(delegate.heard.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, FxRouterLayoutTest, ::testing::ValuesIn(kLayoutCases));

// --- Codes ---

TEST_F(FxRouterTest, FxButtonsSelectThenSendThreeAndFour) {
    tap(router->fx2Button());
    // Both codes go out in the same order whichever button is tapped, because selecting one effect
    // deselects the other. Both copies must already show the final pair of properties, so the
    // first code may not leave before the second property is set.
    ASSERT_EQ(delegate.codes(), (std::vector<int>{kFxRouterCodeFx1Selected, kFxRouterCodeFx2Selected}));
    for (const Heard& h : delegate.heard) {
        EXPECT_FALSE(h.fx1Selected);
        EXPECT_TRUE(h.fx2Selected);
    }
    // The first tap moved the selection to the second effect, so the tap that follows is a real
    // change and not a repeat of the starting state.
    delegate.heard.clear();
    tap(router->fx1Button());
    ASSERT_EQ(delegate.codes(), (std::vector<int>{kFxRouterCodeFx1Selected, kFxRouterCodeFx2Selected}));
    EXPECT_TRUE(delegate.heard[0].fx1Selected);
    EXPECT_FALSE(delegate.heard[0].fx2Selected);
}

TEST_F(FxRouterTest, SwitchesSendTheirCodeWithThePropertySet) {
    struct Case {
        ToggleButton* toggle;
        int code;
        std::function<bool(const Heard&)> property;
    };
    const Case cases[] = {
        {router->fx1Switch(), kFxRouterCodeFx1On, [](const Heard& h) { return h.fx1On; }},
        {router->fx2Switch(), kFxRouterCodeFx2On, [](const Heard& h) { return h.fx2On; }},
        {router->pan1Switch(), kFxRouterCodePan1On, [](const Heard& h) { return h.pan1On; }},
        {router->pan2Switch(), kFxRouterCodePan2On, [](const Heard& h) { return h.pan2On; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        // All four properties start on, so the first tap switches off and the second on again.
        // Testing both directions rules out a handler that writes a constant.
        for (bool expected : {false, true}) {
            delegate.heard.clear();
            tap(c.toggle);
            ASSERT_EQ(delegate.codes(), std::vector<int>{c.code});
            EXPECT_EQ(c.toggle->isOn(), expected);
            EXPECT_EQ(c.property(delegate.heard[0]), expected);
        }
    }
}

TEST_F(FxRouterTest, KnobsSendTheirCodeWithTheNewValue) {
    router->setMode(kFxRouterModeMultiSerial); // shows the level knobs
    router->setPan1(20);
    router->setPan2(51);
    router->setLevel1(0);
    router->setLevel2(98);
    // The setters above store without touching the knobs. Without this refresh a flick would start
    // from the old knob position, and the new value would not be the stored one plus one.
    router->updateUI();
    struct Case {
        SmallRotaryKnob* knob;
        int code;
        int value;
        std::function<int(const Heard&)> property;
    };
    const Case cases[] = {
        {router->pan1Knob(), kFxRouterCodePan1, 21, [](const Heard& h) { return h.pan1; }},
        {router->pan2Knob(), kFxRouterCodePan2, 52, [](const Heard& h) { return h.pan2; }},
        {router->level1Knob(), kFxRouterCodeLevel1, 1, [](const Heard& h) { return h.level1; }},
        {router->level2Knob(), kFxRouterCodeLevel2, 99, [](const Heard& h) { return h.level2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        delegate.heard.clear();
        flick(c.knob);
        ASSERT_EQ(delegate.codes(), std::vector<int>{c.code});
        // The values are picked next to the interesting places: pan 20 gives 21, pan 51, the
        // centre, gives 52, level 0 leaves its lower end and level 98 reaches 99.
        EXPECT_EQ(c.property(delegate.heard[0]), c.value);
    }
    delegate.heard.clear();
    flick(router->level2Knob());
    EXPECT_TRUE(delegate.heard.empty()) << "99 is the level's end: no change, no code";
}

struct BusCase {
    int busCount;
    int from;
    std::vector<int> buses;      // after each push
    std::vector<QString> titles; // after the owner's updateUI
};

TEST_F(FxRouterTest, BusButtonsCycleThroughTheBusCount) {
    const QString none = QStringLiteral("----"), main = QStringLiteral("Main"), sub = QStringLiteral("Sub");
    // A push goes to the next bus and wraps to 0 after busCount. With count 2 and bus 1 the pushes
    // give 2, 0, 1; with count 1 they give 0, 1, 0. Bus 5 lies above the count, so its next push
    // gives 0. A count of 0 or less leaves 0 as the one possible bus.
    const BusCase cases[] = {
        {1, 1, {0, 1, 0}, {none, main, none}},
        {2, 1, {2, 0, 1}, {sub, none, main}},
        {1, 5, {0, 1}, {none, main}}, // 5 is a bus the engine keeps but the panel does not name
        {0, 1, {0, 0}, {none, none}},
        {-1, 1, {0, 0}, {none, none}}, // a negative count makes no empty cycle
    };
    router->setMode(kFxRouterModeMultiSerial); // shows both bus buttons
    for (int which : {1, 2}) {
        ui::Button* button = which == 1 ? router->bus1Button() : router->bus2Button();
        for (const BusCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "bus " << which << ", count " << c.busCount << " from " << c.from);
            router->setBusCount(c.busCount);
            // The count and the bus are just stored, so the order of the two does not matter as
            // long as updateUI follows them.
            which == 1 ? router->setBus1(c.from) : router->setBus2(c.from);
            router->updateUI();
            if (c.from == 5) {
                EXPECT_EQ(button->currentTitle(), none);
            }
            for (size_t i = 0; i < c.buses.size(); ++i) {
                // Cleared before every push, so that entry 0 below belongs to this push and one
                // push is seen to send one code.
                delegate.heard.clear();
                tap(button);
                ASSERT_EQ(delegate.codes(),
                          std::vector<int>{which == 1 ? kFxRouterCodeBus1 : kFxRouterCodeBus2});
                EXPECT_EQ(which == 1 ? delegate.heard[0].bus1 : delegate.heard[0].bus2, c.buses[i]);
                // The panel leaves the title alone on a push and relies on the owner to refresh it
                // after the code. This call plays the owner's part.
                router->updateUI();
                EXPECT_EQ(button->currentTitle(), c.titles[i]);
            }
        }
    }
}

TEST_F(FxRouterTest, WithoutADelegateActionsOnlyStore) {
    // The actions must cope with a null delegate and still store: the selection moves to the
    // second effect, and the first effect, on at the start, goes off.
    router->setDelegate(nullptr);
    tap(router->fx2Button());
    tap(router->fx1Switch());
    EXPECT_TRUE(router->isFx2Selected());
    EXPECT_FALSE(router->isFx1On());
}

// --- Display ---

TEST_F(FxRouterTest, StartsWithItsDocumentedState) {
    // This router is not added to the window, so no layout has run. That is why its texts do not
    // match its properties yet: the switch reads OFF while isFx1On is true, and the title is
    // INSERT FX although the mode is 0. The fixture's router cannot show this, as it has been
    // settled.
    auto fresh = std::make_unique<FxRouter>(QRectF(QPointF(0, 0), kPanelSize));
    EXPECT_EQ(fresh->mode(), 0);
    EXPECT_TRUE(fresh->isFx1On() && fresh->isFx2On() && fresh->isFx1Selected() && !fresh->isFx2Selected());
    EXPECT_TRUE(fresh->isPan1On() && fresh->isPan2On() && fresh->isMasterOn() && !fresh->isMasterOut());
    EXPECT_EQ(fresh->bus1(), 1);
    EXPECT_EQ(fresh->bus2(), 1);
    EXPECT_EQ(fresh->pan1(), 50);
    EXPECT_EQ(fresh->level1(), 0);
    EXPECT_EQ(fresh->busCount(), 1);
    EXPECT_EQ(fresh->onColor(), QColor::fromRgbF(0.7490196f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(fresh->offColor(), F::subgroupHeaderColor());
    EXPECT_EQ(fresh->mfxCombiLabel(), nullptr);
    EXPECT_EQ(fresh->titleLabel()->text(), QStringLiteral("INSERT FX"));
    EXPECT_EQ(fresh->output1Label()->text(), QStringLiteral("OUTPUT")) << "before the first layout";
    EXPECT_EQ(fresh->output2Label()->text(), QStringLiteral("OUTPUT"));
    EXPECT_EQ(fresh->input1Label()->text(), QStringLiteral("SEND 1"));
    EXPECT_EQ(fresh->fx1Switch()->textLabel()->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(fresh->bg()->isUserInteractionEnabled());
    EXPECT_TRUE(fresh->bg()->drawsInOwnLayer());
    EXPECT_EQ(fresh->bg()->leftLineColor(), QColor::fromRgbF(229.0f / 255, 229.0f / 255, 229.0f / 255, 1.0f));
    EXPECT_EQ(fresh->bg()->rightLineColor(), F::knobColor());
}

TEST_F(FxRouterTest, UpdateUIShowsTheProperties) {
    EXPECT_EQ(router->output1Label()->text(), QStringLiteral("MIXER")) << "after the first layout";
    EXPECT_EQ(router->fx1Switch()->textLabel()->text(), QStringLiteral("ON"));
    router->setIsMasterOut(true);
    router->setIsFx1On(false);
    router->setIsPan2On(false);
    router->setPan1(51);
    router->setPan2(1);
    EXPECT_EQ(router->output1Label()->text(), QStringLiteral("MIXER")) << "setters only store";
    // Everything stored above becomes visible in this one call, so an owner can set many
    // properties and refresh once.
    router->updateUI();
    EXPECT_EQ(router->output1Label()->text(), QStringLiteral("MASTER"));
    EXPECT_EQ(router->output2Label()->text(), QStringLiteral("MASTER"));
    EXPECT_EQ(router->fx1Switch()->textLabel()->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(router->fx1Switch()->isOn());
    EXPECT_EQ(router->fx2Switch()->textLabel()->text(), QStringLiteral("ON"));
    EXPECT_TRUE(router->pan1Switch()->isOn());
    EXPECT_FALSE(router->pan2Switch()->isOn());
    // The label shows the distance from the centre value 51: 51 gives C, 1 gives L50 and 101 gives
    // R50.
    EXPECT_EQ(router->pan1Knob()->knob()->valueLabel()->text(), QStringLiteral("C"));
    EXPECT_EQ(router->pan2Knob()->knob()->valueLabel()->text(), QStringLiteral("L50"));
    router->setPan2(101);
    router->updateUI();
    EXPECT_EQ(router->pan2Knob()->knob()->valueLabel()->text(), QStringLiteral("R50"));
    router->setPan2(300);
    router->updateUI();
    // The setter takes 300 as it is, and the knob limits it when shown. No code is sent for that,
    // so the delegate is not told of the limited value.
    EXPECT_EQ(router->pan2Knob()->knob()->value(), 101) << "the knob keeps to 1-101";
    EXPECT_TRUE(delegate.heard.empty());
}

struct StyleCase {
    bool on;
    bool selected;
};

TEST_F(FxRouterTest, FxButtonStyleFollowsOnAndSelected) {
    const QColor onColour = router->onColor(), offColour = router->offColor();
    for (const StyleCase c :
         {StyleCase{true, true}, StyleCase{true, false}, StyleCase{false, true}, StyleCase{false, false}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", selected " << c.selected);
        ui::Button* button = router->fx1Button();
        // The style comes from the two flags passed in, not from the router's properties, so all
        // four combinations can be tried on one button without changing its state.
        router->updateButtonStyle(button, c.on, c.selected);
        const QColor colour = c.on ? onColour : offColour;
        // Selection decides between filled and outlined, the on state decides the colour. The
        // border width is checked in both branches because the same button is restyled each time,
        // and an outline left over from an unselected case would show up here.
        if (c.selected) {
            EXPECT_EQ(button->backgroundColor(), colour);
            EXPECT_EQ(button->titleColorForState(ui::StateNormal), QColor(Qt::black));
            EXPECT_EQ(button->borderWidth(), 0);
        } else {
            EXPECT_EQ(button->backgroundColor().alpha(), 0);
            EXPECT_EQ(button->titleColorForState(ui::StateNormal), colour);
            EXPECT_EQ(button->borderColor(), colour);
            EXPECT_EQ(button->borderWidth(), 1);
        }
    }
    // updateUI styles both from the properties.
    router->setIsFx2On(false);
    router->setIsFx1Selected(false);
    router->setIsFx2Selected(true);
    router->updateUI();
    // The first effect is on but not selected, so it is an outline in the on colour. The second is
    // off but selected, so it is filled with the off colour.
    EXPECT_EQ(router->fx1Button()->backgroundColor().alpha(), 0);
    EXPECT_EQ(router->fx1Button()->borderColor(), onColour);
    EXPECT_EQ(router->fx2Button()->backgroundColor(), offColour);
}

// --- Background lines ---

struct LineProbe {
    // The points are in the background view's own coordinates, since that view is rendered alone.
    int mode;
    QPointF right; // on a line of the right colour
    QPointF left;  // on a line of the left colour
    QPointF empty; // on a line of another mode, or where a control keeps it clear
};

TEST_F(FxRouterTest, BackgroundDrawsEachModesLines) {
    // The two colours run side by side, so in each row the left probe lies 7 points from the right
    // one, above it on horizontal lines and to its left on vertical ones. Several empty probes are
    // the right probe of another mode: mode 2 must be clear at (511, 150), where mode 3 has a
    // line, and mode 3 at (407, 150), where mode 2 has one.
    const LineProbe probes[] = {
        {0, {200, 79}, {200, 72}, {290, 79}},    // the long lines cross fx1Button
        {1, {563, 150}, {556, 150}, {600, 217}}, // mode 6's long line
        {2, {407, 150}, {400, 150}, {511, 150}},
        {3, {511, 150}, {504, 150}, {407, 150}},
        {4, {511, 150}, {504, 150}, {200, 79}},
        {5, {511, 150}, {504, 150}, {680, 79}}, // 536 wide only in modes 0 and 1
        {6, {600, 217}, {600, 210}, {680, 72}},
    };
    const QColor rightColour = router->bg()->rightLineColor(), leftColour = router->bg()->leftLineColor();
    for (const LineProbe& p : probes) {
        SCOPED_TRACE(testing::Message() << "mode " << p.mode);
        router->setMode(p.mode);
        // Rendering the background without the panel leaves nothing behind the lines, so a spot
        // without a line has alpha 0. One router serves all modes, so lines left over from the
        // previous mode would be caught too.
        const QImage image = render(router->bg());
        EXPECT_EQ(colourAt(image, p.right), rightColour);
        EXPECT_EQ(colourAt(image, p.left), leftColour);
        EXPECT_EQ(colourAt(image, p.empty).alpha(), 0);
    }
}

TEST_F(FxRouterTest, BackgroundErasesOnlyItsOwnLinesAroundTheControls) {
    router->setMode(0);
    // At two pixels a point the edges of the clearance fall on whole pixels, so the scan can test
    // every pixel inside it exactly. The rectangle is the first effect button's frame (250, 60,
    // 82, 32) grown by 6 points on each side.
    setPixelRatio(2);
    const QImage lines = render(router->bg());
    const QRect erased(488, 108, 188, 88); // (244, 54, 94, 44) at two pixels a point
    // QRect::bottom() and right() name the last row and column inside the rectangle, not the one
    // after, so the loops have to include them.
    for (int y = erased.top(); y <= erased.bottom(); ++y)
        for (int x = erased.left(); x <= erased.right(); ++x)
            ASSERT_EQ(lines.pixelColor(x, y).alpha(), 0) << "at pixel " << x << ", " << y;
    // One point left of the cleared area, at the height of a line, the colour must still be there;
    // a clearance that is too large fails here.
    EXPECT_EQ(colourAt(lines, QPointF(243, 79)), router->bg()->rightLineColor())
        << "just outside the clearance";
    // In the whole panel the subgroup frame still shows around fx1Button.
    const QImage panel = render(router);
    // x = 246 lies between the edge of the clearance at 244 and the button at 250. At y = 79 a
    // line would pass here but is erased, while y = 100 is below the cleared area, which ends at
    // 98, and away from that line. Equal colours mean that the erase left no hole in what lies
    // behind.
    const QPointF besideButton = router->rightView()->convertPointTo(QPointF(246, 79), router);
    EXPECT_EQ(colourAt(panel, besideButton),
              colourAt(panel, router->rightView()->convertPointTo(QPointF(246, 100), router)))
        << "the erase leaves what lies behind the lines";
    // Without this check two fully transparent pixels would also count as equal above.
    EXPECT_GT(colourAt(panel, besideButton).alpha(), 0);
}

} // namespace
} // namespace zem
