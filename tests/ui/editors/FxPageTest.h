// What the master- and insert-effect page tests share: taps and knob turns later than
// the last one, the effect-type chooser the page presents and a row tap in it, and
// the knob slot of an effect type that a test can turn. Main thread.
#pragma once

#include "harness/EditorPageTest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/controls/RotaryKnob.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxTables.h"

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

    double time = 0;
};

} // namespace zem::test
