// What the VDF and VDA page tests share: the page open on the current track, switched
// on in DOUBLE oscillator mode, its program parameters read and written on the host, a
// tap and the view a touch reaches. Main thread.
#pragma once

#include "harness/EditorPageTest.h"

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

    Page* page = nullptr;
    int track = 0;
};

} // namespace zem::test
