/*
 * Maps each scale-host callback to its constant notification name and passes it through send(),
 * which calls the function given at construction before returning.
 */
#include "app/ScaleHostEventListener.h"

#include <utility>

namespace zem {

ScaleHostEventListener::ScaleHostEventListener(Post post) : post_(std::move(post)) {}

void ScaleHostEventListener::scaleChanged() {
    send(ScaleScaleChangedNotification);
}
void ScaleHostEventListener::keyChanged() {
    send(ScaleKeyChangedNotification);
}
void ScaleHostEventListener::octPositionChanged() {
    send(ScaleOctPositionChangedNotification);
}
void ScaleHostEventListener::octRangeChanged() {
    send(ScaleOctRangeChangedNotification);
}
void ScaleHostEventListener::scaleStepChanged() {
    send(ScaleScaleStepChangedNotification);
}
void ScaleHostEventListener::chordModeChanged() {
    send(ScaleChordModeChangedNotification);
}

void ScaleHostEventListener::send(const char* name) const {
    // Calling an empty std::function throws std::bad_function_call, so an empty one is skipped
    // here.
    if (post_) post_(name);
}

} // namespace zem
