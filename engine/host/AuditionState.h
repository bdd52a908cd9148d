// Audition flags and preview-alone switches shared by the track setters, the sound
// selections and the preview operations. Written on the main thread, read by the
// render thread and by track setters driven from MIDI: every field is a relaxed atomic.
#pragma once

#include <atomic>
#include <cstdint>

namespace zem {

struct AuditionState {
    // 1 while an audition of that kind is under way.
    std::atomic<int32_t> combinationAudition{0};
    std::atomic<int32_t> programAudition{0};
    std::atomic<int32_t> drumKitAudition{0};
    std::atomic<int32_t> multisoundAudition{0};
    std::atomic<int32_t> drumSoundAudition{0};
    // When set, an audition of that kind silences tracks 0-7.
    std::atomic<uint8_t> programPreviewAlone{0};
    std::atomic<uint8_t> drumKitPreviewAlone{1};
    std::atomic<uint8_t> multisoundPreviewAlone{1};
    std::atomic<uint8_t> drumSoundPreviewAlone{1};

    static bool on(const std::atomic<int32_t>& f) { return f.load(std::memory_order_relaxed) != 0; }
    static bool on(const std::atomic<uint8_t>& f) { return f.load(std::memory_order_relaxed) != 0; }

    // Any audition of a program, drum kit, multisound or drum sound.
    bool soundAudition() const {
        return on(programAudition) || on(drumKitAudition) || on(multisoundAudition) || on(drumSoundAudition);
    }
    bool anyAudition() const { return on(combinationAudition) || soundAudition(); }
    // True when at least one running sound audition leaves the other tracks playing.
    bool soundAuditionLetsTracksPlay() const {
        return (on(programAudition) && !on(programPreviewAlone)) ||
               (on(drumKitAudition) && !on(drumKitPreviewAlone)) ||
               (on(multisoundAudition) && !on(multisoundPreviewAlone)) ||
               (on(drumSoundAudition) && !on(drumSoundPreviewAlone));
    }
    // Start-up state: no audition, program previews with the tracks, the rest alone.
    void reset() {
        for (auto* f : {&combinationAudition, &programAudition, &drumKitAudition, &multisoundAudition,
                        &drumSoundAudition})
            f->store(0, std::memory_order_relaxed);
        programPreviewAlone.store(0, std::memory_order_relaxed);
        drumKitPreviewAlone.store(1, std::memory_order_relaxed);
        multisoundPreviewAlone.store(1, std::memory_order_relaxed);
        drumSoundPreviewAlone.store(1, std::memory_order_relaxed);
    }
};

} // namespace zem
