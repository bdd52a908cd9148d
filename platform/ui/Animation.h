// Animations of view properties (frame, centre, bounds, alpha, transform,
// background colour) on the layer clock. Inside `changes` the properties take their
// final values at once; the screen moves from the value shown before to them along
// the curve. Setting an animated property to its target again (as a layout does)
// keeps the animation running; any other value ends it; a new animation of the same
// property starts from the value shown. `completion(finished)` runs once, with
// false when an animation was ended early; a removed view's animations end without
// it. Main thread.
#pragma once

#include <functional>

namespace zem::ui {

enum class AnimationCurve { EaseInOut, Linear };

void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
             std::function<void(bool finished)> completion = {}); // seconds
void animate(double duration, std::function<void()> changes,
             std::function<void(bool finished)> completion = {});

// Runs `changes` with no animation even inside an animation block.
void performWithoutAnimation(const std::function<void()>& changes);

// How many property animations are running (tests and settling).
int runningAnimationCount();
// Ends every running animation at its target, calling completions.
void finishAllAnimations();

} // namespace zem::ui
