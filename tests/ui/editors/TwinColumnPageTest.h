// What the VDF and VDA page tests share: the page open on the current track, switched
// on in DOUBLE oscillator mode, its program parameters read and written on the host, a
// tap, the view a touch reaches and the run of a table of knob edits. Main thread.
#pragma once

#include "harness/EditorPageTest.h"

#include "ui/controls/RotaryKnob.h"

#include <span>

namespace zem::test {

template <class Page> class TwinColumnPageTest : public EditorPageTest {
protected:
    void SetUp() override {
        EditorPageTest::SetUp();
        track = host().getCurrentTrack();
        host().setTrackOnOff(track, 0, 0);
        setOscMode(1);
        page = open(new Page);
    }
    int stored(int id) { return host().getProgramParameter(track, id, 0, 0); }
    void store(int id, int value) { host().setProgramParameter(track, id, 0, value, 0); }
    void setOscMode(int mode) {
        host().setProgramParameter(track, 0, mode, 0, 0);
        drain();
    }
    void tap(ui::View* v) {
        touches().tap(v, v->bounds().center(), now() + 1);
        drain();
    }
    // The view a touch at the centre of `v` reaches.
    ui::View* hitAt(ui::View* v) { return root()->hitTest(v->convertPointTo(v->bounds().center(), nullptr)); }

    // A knob of the page, by its id: the value it sends, then one the host stores.
    struct KnobEdit {
        int id;
        int pageValue, hostValue;
    };
    // Each knob's change reaches the host and the host's change comes back to it.
    void expectKnobEdits(std::span<const KnobEdit> knobs) {
        for (const KnobEdit& c : knobs) {
            SCOPED_TRACE(c.id);
            auto* k = dynamic_cast<RotaryKnob*>(findByTag(page->view(), c.id));
            ASSERT_NE(k, nullptr);
            k->setValueInternal(c.pageValue);
            k->sendActions(ui::ValueChanged);
            EXPECT_EQ(stored(c.id), c.pageValue);
            store(c.id, c.hostValue);
            drain();
            EXPECT_EQ(k->value(), c.hostValue);
        }
    }

    Page* page = nullptr;
    int track = 0;
};

} // namespace zem::test
