// What the program browser offers its parts (card carousel, sound grid, filter
// panel, 3D card, rename view); they hold it without owning it. Main thread.
#pragma once

#include "engine/host/BrowserStatus.h"

#include <cstdint>

namespace zem {

class V9ProgramBrowserProtocol {
public:
    virtual ~V9ProgramBrowserProtocol() = default;

    // A sound was taken: the browse ends.
    virtual void finishSelection() = 0;
    // In a write type: opens the rename for writing into that slot.
    virtual void writeCurrentSoundTo(int card, int index) = 0;
    // The browser's working copy of the engine's status record.
    virtual const tagV9BrowserStatus* status() const = 0;

    virtual int browserPosition() const = 0; // 0 full width, 1 left half, 2 right half
    virtual void setBrowserPosition(int position) = 0;
    virtual int browserType() const = 0; // 0-8, -1 none
    virtual void setBrowserType(int type) = 0;
    virtual int browserTab() const = 0; // 0 CARD, 1 SEARCH, 2 popular, 3 WRITE
    virtual void setBrowserTab(int tab) = 0;
    virtual int track() const = 0; // -1 until a browse takes the current track
    virtual void setTrack(int track) = 0;

    virtual int cardIndex() const = 0; // the status card
    virtual void setCardIndex(int card) = 0;
    virtual int soundIndex() const = 0;      // the index in use (types 0-5), else 0
    virtual uint32_t instrument() const = 0; // category masks of the status
    virtual void setInstrument(uint32_t mask) = 0;
    virtual uint32_t character() const = 0;
    virtual void setCharacter(uint32_t mask) = 0;
};

} // namespace zem
