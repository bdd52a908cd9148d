// The fixture of the compact panel and scale chooser tests: the main screen with the
// shared edit buffer (its scale host) on a temporary home, past its start-up scroll,
// the scale at Ionian in C over two octaves from position 4, the panel's MIDI going to
// a recorder, the current track on MIDI channel 6. Main thread.
#pragma once

// The engine's headers (in the fixture) come before Qt's, whose keyword `slots` they use as a name.
#include "ui/main/MainScreenFixture.h"

#include "app/ScaleHostEventListener.h"
#include "app/documents/V9EditBuffer.h"
#include "engine/host/TrackParameters.h"
#include "harness/RecordingMidiSender.h"
#include "harness/TemporaryHome.h"
#include "platform/foundation/NotificationCenter.h"
#include "scale/ScaleHost.h"
#include "scale/ScaleType.h"
#include "ui/perform/V9MiniKeyboardViewController.h"
#include "ui/perform/V9ScaledKeyView.h"
#include "ui/perform/V9ScaledPad.h"

#include <functional>
#include <string>
#include <vector>

namespace zem::test {

using Lines = std::vector<std::string>;

// The main screen with the shared edit buffer (its scale host) on a temporary home,
// past its start-up scroll, the panel's MIDI going to a recorder.
class CompactPanelTest : public MainScreenTest {
protected:
    void SetUp() override {
        MainScreenTest::SetUp();
        V9EditBuffer::Services services;
        services.center = &NotificationCenter::defaultCenter();
        buffer = V9EditBuffer::prepareSharedInstance(environment.get(), services);
        ASSERT_NE(buffer, nullptr);
        host().setMode(kHostModeCombination, 1);
        host().setTrackParameter(host().getCurrentTrack(), kTrackMidiChannel, 5, 0, 0);
        drain();
        open();
        pastScroll();
        panel = main->miniKbdViewController();
        ASSERT_NE(panel, nullptr);
        panel->setMidiSender(&midi);
        scales().setScaleType(kScaleIonian);
        scales().setOctRange(2);
        scales().setOctPosition(4);
        scales().setChordMode(false);
        settle();
        midi.clear();
    }
    void TearDown() override {
        MainScreenTest::TearDown();
        V9EditBuffer::releaseSharedInstance();
    }
    ScaleHost& scales() { return buffer->scaleHost(); }
    Lines take() {
        Lines out = midi.lines();
        midi.clear();
        return out;
    }
    static QPointF keyPoint(const V9ScaledPad* pad, int note) {
        for (const V9ScaledKeyView* key : pad->keyViews())
            if (!key->isHidden() && key->noteNumber() == note)
                return key->convertPointTo(QPointF(key->bounds().center().x(), 40), nullptr);
        ADD_FAILURE() << "no key for note " << note;
        return {};
    }
    // How often `name` is posted while `action` runs.
    static int posts(const char* name, const std::function<void()>& action) {
        int count = 0;
        ObserverToken token =
            NotificationCenter::defaultCenter().addObserver(name, [&count](const Notification&) { ++count; });
        action();
        return count;
    }

    TemporaryHome home;
    V9EditBuffer* buffer = nullptr;
    V9MiniKeyboardViewController* panel = nullptr;
    RecordingMidiSender midi;
};

} // namespace zem::test
