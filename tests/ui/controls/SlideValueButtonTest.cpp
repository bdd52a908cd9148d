/*
 * Checks a button whose number is changed by sliding or by typing it into an alert. Typed text is
 * read as a leading number and matched against the texts the formatter gives, so the entry selects
 * a step instead of setting a number directly. A long press opens the alert and cancels the slide
 * in progress. The fixture supplies the root controller that alerts need, and the helpers build a
 * button, open its entry and press its buttons. Alerts are destroyed through Qt's deferred
 * deletion, which the fixture flushes by hand.
 */
#include "ui/controls/SlideValueButton.h"
#include "harness/UiTest.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/controls/KnobValueFormatter.h"
#include "ui/controls/V9UIFactory.h"

#include <QCoreApplication>
#include <QPushButton>
#include <clocale>
#include <string>

namespace zem {
namespace {

using test::ControlRecorder;
using test::UiTest;
using Events = std::vector<ui::ControlEvent>;

class SlideButton : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Alerts are presented from the host's root controller; its view stays out of the way.
        auto* controller = new ui::ViewController();
        host().setRootViewController(controller);
        controller->view()->setHidden(true);
    }
    void TearDown() override {
        // An alert left open by a test is closed while its host still exists, and the flush then
        // carries out the deletion before the base class tears down.
        if (ui::Alert* alert = host().openAlert()) alert->close();
        flush();
        UiTest::TearDown();
    }
    // Runs the pending deleteLater calls at once, without waiting for an event loop.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SlideValueButton* make(double y = 100) {
        SlideValueButton* b = add(V9UIFactory::generateSlideValueButtonAt(QRectF(100, y, 100, 34)));
        recorder.watch(b);
        return b;
    }
    // The range is 42000 to 42000 + 4001 - 1 = 46000, shown as 420.00 to 460.00. Minimum and
    // resolution are set before the value, because setValue clamps to the range in force at that
    // moment.
    SlideValueButton* masterTune(int value = 43000, double y = 100) {
        SlideValueButton* b = make(y);
        b->setMinValue(42000);
        b->setResolution(4001);
        b->setFormatter(std::make_shared<MasterTuneKnobValueFormatter>());
        b->setDetailEditEnabled(true);
        b->setParameterName(QStringLiteral("Master Tune"));
        b->setValue(value);
        return b;
    }
    // Opens the numeric entry, types `text` and presses "Set".
    void enter(SlideValueButton* b, const QString& text) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        b->showDetailEdit();
        ui::Alert* alert = host().openAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(b->textField(), alert->textField());
        alert->textField()->setText(text);
        alert->button(QStringLiteral("Set"))->click();
        // Removes the closed alert, so that the next entry finds a fresh one.
        flush();
    }
    ControlRecorder recorder;
};

// The text 439.996 lies nearer to 440.00 than to 439.99 and so selects 44000, while 999 ends at
// the top step. Text without a number, such as abc, reads as 0 and falls to the minimum. An empty
// text or a number too large for a float leaves the value alone. An entry that yields the present
// value sends no event.
TEST_F(SlideButton, TheEntryTakesTheValueWhoseTextReadsNearest) {
    struct Case {
        const char* text;
        int start;
        int expected;
    } const cases[] = {
        {"440", 43000, 44000},        {"439.996", 43000, 44000}, {"999", 43000, 46000},
        {" +441.5 Hz", 43000, 44150}, {"4.4e2", 43000, 44000},   {"440", 44000, 44000},
        {"abc", 43000, 42000},        {"inf", 43000, 42000},     {"", 43000, 43000},
        {"1e39", 43000, 43000},       {"-1e39", 43000, 43000},   {"4.4e", 43000, 42000},
    };
    // Results do not depend on the process's numeric locale, where the machine has a comma one.
    std::vector<const char*> locales{"C"};
    // setlocale returns null for a locale the machine lacks; if none of the names exists, only the
    // C locale is tested.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            locales.push_back(name);
            break;
        }
    // The search above has already switched the process to the locale it found.
    std::setlocale(LC_NUMERIC, "C");
    SlideValueButton* b = masterTune();
    for (const char* locale : locales) {
        std::setlocale(LC_NUMERIC, locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << locale);
            b->setValue(c.start);
            // Drops the events of the previous case, so that the comparison below covers one entry
            // alone.
            recorder.clear();
            enter(b, QString::fromUtf8(c.text));
            EXPECT_EQ(b->value(), c.expected);
            EXPECT_EQ(recorder.eventsOf(b), c.expected == c.start ? Events{} : Events{ui::ValueChanged});
            EXPECT_EQ(b->label()->text(), b->value2String(b->value()));
        }
    }
    // The locale belongs to the whole process and would otherwise affect the tests that run later.
    std::setlocale(LC_NUMERIC, "C");
}

// Reading stops at the first character that does not fit, so 1,5 gives 1 and 0x10 gives 0.
// Overflow and underflow differ: 1e39 yields no value at all, while 1e-50 yields 0. An entry can
// thus be refused for the first and accepted for the second.
TEST_F(SlideButton, LeadingNumbersReadAsACParseDoes) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"440abc", 440.0f}, {"  -2.5e1x", -25.0f}, {".5", 0.5f},  {"5.", 5.0f},  {"1e", 1.0f},
        {"0x10", 0.0f},     {"nan", 0.0f},         {"+", 0.0f},   {"1,5", 1.0f}, {"3.4e38", 3.4e38f},
        {"1e39", {}},       {"1e-50", 0.0f},       {"\t7", 7.0f}, {"L50", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideValueButton::leadingFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

// A text like L50 reads as 0, so no step is nearer to the entry than another and the lowest one
// wins. Each case starts from 50 to make the jump to 0 visible.
TEST_F(SlideButton, WithTextsThatAreNoNumbersAnyEntrySelectsTheMinimum) {
    SlideValueButton* b = make();
    b->setResolution(101);
    b->setFormatter(std::make_shared<PanKnobValueFormatter>());
    b->setDetailEditEnabled(true);
    for (const char* text : {"25", "R30", "-7"}) {
        b->setValue(50);
        enter(b, QString::fromUtf8(text));
        EXPECT_EQ(b->value(), 0) << text;
    }
}

// The finger rests for 0.6 s, long enough for the press to fire. The slide ends with TouchCancel,
// so the same finger's later travel of 97 points upwards changes nothing. The present text comes
// up selected, ready to be replaced by typing.
TEST_F(SlideButton, ALongPressOpensTheEntryAndCancelsTheSlide) {
    SlideValueButton* b = masterTune(44000);
    const double t = now() + 1;
    auto& finger = touches().touch(1);
    finger.down(b, QPointF(50, 17), t);
    advance(0.6);
    settle();
    ui::Alert* alert = host().openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QString());
    EXPECT_EQ(alert->message(), QStringLiteral("Master Tune"));
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("440.00"));
    EXPECT_EQ(alert->textField()->selectedText(), QStringLiteral("440.00"));
    EXPECT_EQ(recorder.eventsOf(b), (Events{ui::TouchDown, ui::TouchCancel})) << "no flick, no slide";
    EXPECT_FALSE(b->isTrackingKnob());
    finger.move(b, QPointF(50, -80), t + 0.7).up(t + 0.8);
    EXPECT_EQ(b->value(), 44000);

    alert->textField()->setText(QStringLiteral("450"));
    alert->button(QStringLiteral("Cancel"))->click();
    flush();
    EXPECT_EQ(b->value(), 44000) << "Cancel changes nothing";
    EXPECT_EQ(host().openAlert(), nullptr);
}

// Two separate conditions block the entry. In the second half editing is enabled, but the open
// alert leaves no controller to present from, so the button creates no text field. That alert
// stays open until TearDown closes it.
TEST_F(SlideButton, ALongPressOpensNothingWhenNotEnabledOrWhileAnAlertIsUp) {
    SlideValueButton* b = masterTune(44000);
    b->setDetailEditEnabled(false);
    double t = now() + 1;
    touches().touch(1).down(b, QPointF(50, 17), t);
    advance(0.6);
    settle();
    EXPECT_EQ(host().openAlert(), nullptr);
    touches().touch(1).up(now());

    b->setDetailEditEnabled(true);
    auto* other = new ui::Alert(&host(), QStringLiteral("Other"), QString());
    other->addAction(QStringLiteral("OK"), ui::AlertActionStyle::Default);
    other->open();
    EXPECT_EQ(SlideValueButton::controllerForPresentingAlert(), nullptr);
    t = now() + 1;
    touches().touch(2).down(b, QPointF(50, 17), t);
    advance(0.6);
    settle();
    EXPECT_EQ(host().openAlert(), other);
    EXPECT_EQ(b->textField(), nullptr);
    touches().touch(2).up(now());
}

// The move on the spot after 0.2 s starts the drag without changing the value. After the lift 50
// is accepted but clamped to the minimum, 42000.
TEST_F(SlideButton, SetValueIsIgnoredDuringADragAndClampedOutside) {
    SlideValueButton* b = masterTune(44000);
    const double t = now() + 1;
    auto& finger = touches().touch(1);
    finger.down(b, QPointF(50, 17), t).move(b, QPointF(50, 17), t + 0.2);
    b->setValue(45000);
    EXPECT_EQ(b->value(), 44000);
    finger.up(t + 0.3);
    b->setValue(50);
    EXPECT_EQ(b->value(), 42000);
    EXPECT_EQ(b->label()->text(), QStringLiteral("420.00"));
    EXPECT_TRUE(recorder.eventsOf(b) == (Events{ui::TouchDown, ui::TouchUpInside}));
}

TEST_F(SlideButton, TheGeneratedButtonShows96OnTheTogglePlate) {
    SlideValueButton* b = make();
    EXPECT_EQ(b->value(), 96);
    EXPECT_EQ(b->buttonBackgroundColor(), V9UIFactory::toggleButtonBackgroundColor());
    EXPECT_EQ(b->backgroundView()->cornerRadius(), 6);
    EXPECT_EQ(b->backgroundView()->frame(), QRectF(0, 0, 100, 34));
    ui::Label* label = b->label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("96"));
    EXPECT_EQ(label->textColor(), V9UIFactory::knobColor());
    EXPECT_DOUBLE_EQ(ui::fontDesignSize(label->font()), 14);
    EXPECT_EQ(label->font().family(), ui::font(QStringLiteral("Futura"), 14).family());
    EXPECT_EQ(label->textAlignment(), Qt::AlignHCenter);
    // A negative minimum switches the label to signed text, so 5 reads +5.
    b->setMinValue(-64);
    b->setValue(5);
    EXPECT_EQ(label->text(), QStringLiteral("+5"));
}

// Steps scale with the resolution: the drag that moves 1 of 128 steps moves 4001 / 128 = 31.26 of
// 4001, so 44000 becomes 44031. The second button sits 100 points lower, so each touch meets just
// one of them.
TEST_F(SlideButton, TheSameDragCoversTheSameFractionOfAnyRange) {
    SlideValueButton* small = make();
    SlideValueButton* large = masterTune(44000, 200);
    // Starts in the middle of the range, so that the step cannot run into a limit.
    small->setValue(64);
    float moved[2];
    int i = 0;
    for (SlideValueButton* b : {small, large}) {
        const double t = now() + 1;
        const float start = b->fValue();
        touches()
            .touch(1)
            .down(b, QPointF(50, 17), t)
            .move(b, QPointF(50, 17), t + 0.2)
            .move(b, QPointF(50, 3), t + 0.3); // 14 points up in 0.1 s
        moved[i++] = b->fValue() - start;
        touches().touch(1).up(t + 0.4);
    }
    EXPECT_NEAR(moved[0], 1.0f, 1e-5);
    EXPECT_NEAR(moved[1] / moved[0], 4001.0f / 128.0f, 1e-3) << "about 31 times as many steps";
    EXPECT_EQ(large->value(), 44031);
}

} // namespace
} // namespace zem
