// What the master- and insert-effect page tests share: taps and knob turns later than
// the last one, the effect-type chooser the page presents and a row tap in it, the
// knob slot of an effect type that a test can turn, and the runs of a table of edits
// and of host-side changes. Main thread.
#pragma once

#include "harness/EditorPageTest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxTables.h"

#include <functional>
#include <span>

namespace zem::test {

class FxPageTest : public EditorPageTest {
protected:
    void tap(ui::View* view) {
        time = std::max(time, now()) + 1;
        touches().tap(view, view->bounds().center(), time);
        settle();
    }
    // A value change as a knob gesture reports it.
    static void turn(RotaryKnob* knob, int value) {
        knob->setValueInternal(value);
        knob->sendActions(ui::ValueChanged);
    }
    // A vertical drag past the hold-off over a knob.
    void drag(ui::View* knob) {
        time = std::max(time, now()) + 1;
        const QPointF c = knob->bounds().center();
        auto& finger = touches().touch(1);
        finger.down(knob, c, time).move(knob, c - QPointF(0, 10), time + 0.2);
        finger.move(knob, c - QPointF(0, 40), time + 0.3).up(time + 0.35);
        settle();
    }
    // The chooser the page presents, or null.
    V9FxBrowserViewController* chooser(ui::ViewController* page) {
        auto* navigation = qobject_cast<ui::NavigationController*>(page->presentedViewController());
        return navigation ? qobject_cast<V9FxBrowserViewController*>(navigation->topViewController())
                          : nullptr;
    }
    // Taps the row of an effect type in the open chooser.
    void choose(V9FxBrowserViewController* browser, int type) {
        ui::TableView* table = browser->fxTableView();
        for (int s = 0; s < V9FxBrowserViewController::sectionCount(); ++s)
            for (int r = 0; r < V9FxBrowserViewController::rowCount(s); ++r)
                if (V9FxBrowserViewController::effectTypeAt({s, r}) == type) {
                    table->scrollRectTo(table->rectForRow({s, r}), ui::ScrollPosition::Middle, false);
                    settle();
                    ui::TableCell* cell = table->cellForRowAt({s, r});
                    ASSERT_NE(cell, nullptr);
                    tap(cell);
                    return;
                }
        FAIL() << "no row for type " << type;
    }
    // The first slot (not a DRY/WET one) of the type that shows a rotary knob.
    static int rotarySlot(int type) {
        for (int slot = 0; slot < 7; ++slot) {
            const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
            if (row.used && row.kind == kFxKnobRotary && slot != 3) return slot;
        }
        return -1;
    }

    // An edit on the page: `act` (after `prepare` and a drain, when given) writes at
    // once what `getter` reads.
    struct Edit {
        const char* what;
        std::function<void()> prepare, act;
        std::function<int()> getter;
        int expected;
    };
    // Each edit reaches the engine at once, nothing writes it back after the drain, and
    // the page's refresh then writes nothing.
    void expectEdits(ui::V9EditorViewController* page, std::span<const Edit> edits) {
        for (const Edit& c : edits) {
            SCOPED_TRACE(c.what);
            if (c.prepare) {
                c.prepare();
                drain();
            }
            c.act();
            EXPECT_EQ(c.getter(), c.expected);
            drain();
            EXPECT_EQ(c.getter(), c.expected) << "nothing writes it back";
            expectWritesNothing([&] { page->updateUI(); });
        }
    }
    // A change on the host side that the page shows, as `shown` reads it, after the drain.
    struct HostChange {
        const char* what;
        std::function<void()> change;
        std::function<int()> shown;
        int expected;
    };
    void expectShown(std::span<const HostChange> changes) {
        for (const HostChange& c : changes) {
            SCOPED_TRACE(c.what);
            c.change();
            drain();
            EXPECT_EQ(c.shown(), c.expected);
        }
    }

    double time = 0;
};

} // namespace zem::test
