// The application's scale-host listener: turns each report of the scale host into one
// named notification, posted synchronously, so every observer has run before the
// setter returns. main thread.
//
// The posting goes through a function given at construction; the session document
// passes one that calls the notification center's post(name, nullptr, {}).
#pragma once

#include "scale/ScaleHostListener.h"

#include <functional>

namespace zem {

inline constexpr char ScaleScaleChangedNotification[] = "ScaleScaleChangedNotification";
inline constexpr char ScaleKeyChangedNotification[] = "ScaleKeyChangedNotification";
inline constexpr char ScaleOctPositionChangedNotification[] = "ScaleOctPositionChangedNotification";
inline constexpr char ScaleOctRangeChangedNotification[] = "ScaleOctRangeChangedNotification";
inline constexpr char ScaleScaleStepChangedNotification[] = "ScaleScaleStepChangedNotification";
inline constexpr char ScaleChordModeChangedNotification[] = "ScaleChordModeChangedNotification";

class ScaleHostEventListener final : public ScaleHostListener {
public:
    using Post = std::function<void(const char* name)>;

    // An empty `post` makes a listener that posts nothing.
    explicit ScaleHostEventListener(Post post);

    void scaleChanged() override;
    void keyChanged() override;
    void octPositionChanged() override;
    void octRangeChanged() override;
    void scaleStepChanged() override;
    void chordModeChanged() override;

private:
    void send(const char* name) const;

    Post post_;
};

} // namespace zem
