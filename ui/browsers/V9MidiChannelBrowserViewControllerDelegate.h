// What the MIDI-channel chooser reports: a row was chosen (also the channel in use);
// the delegate reads the chooser's channel. Main thread.
#pragma once

namespace zem {

class V9MidiChannelBrowserViewController;

class V9MidiChannelBrowserViewControllerDelegate {
public:
    virtual ~V9MidiChannelBrowserViewControllerDelegate() = default;
    virtual void channelChanged(V9MidiChannelBrowserViewController& browser) = 0;
};

} // namespace zem
