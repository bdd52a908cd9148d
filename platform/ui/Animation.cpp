/*
 * Moves view properties over time while the view itself already holds the final value. animate
 * opens a block and runs the changes; willChange notes in the innermost block what was on screen
 * before a property's first change. Noted properties that ended up different then get a slot in
 * the view's presentation, with start, target and a shared group. shownValue blends a slot on
 * demand, and tick, called by the layer clock, clears slots whose time is over. Wherever a slot is
 * cleared here, groupEnded follows, counts the group down and runs its completion at the end.
 */
#include "platform/ui/Animation.h"

#include "platform/ui/LayerClock.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewPresentation.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace zem::ui {

namespace {

// A property touched in an open block, with the value shown before its first change there. The
// QPointer turns null if the changes delete the view, and animate then skips the entry.
struct PendingChange {
    QPointer<View> view;
    AnimatedProperty property;
    AnimatedValue from;
};

struct Block {
    double duration;
    double delay;
    AnimationCurve curve;
    std::vector<PendingChange> changes;
};

std::vector<Block> gBlocks;            // open animation blocks, innermost last
int gWithoutAnimation = 0;             // depth of performWithoutAnimation
std::vector<QPointer<View>> gAnimated; // views with running animations
int gFrameObserver = 0;
// Created on first use and then kept, for both the frame observer and the postponed completions.
QObject* gObserverOwner = nullptr;

QEasingCurve makeCurve(AnimationCurve curve) {
    if (curve == AnimationCurve::Linear) return QEasingCurve(QEasingCurve::Linear);
    // The common ease-in-ease-out timing: a cubic Bézier through (0.42, 0) and (0.58, 1).
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return c;
}

// Compares only the member that p uses. A property without a case counts as equal, so animate
// gives it no slot.
bool sameValue(AnimatedProperty p, const AnimatedValue& a, const AnimatedValue& b) {
    switch (p) {
    case AnimatedProperty::Center:
        return a.point == b.point;
    case AnimatedProperty::Bounds:
        return a.rect == b.rect;
    case AnimatedProperty::Alpha:
        return a.number == b.number;
    case AnimatedProperty::Transform:
        return a.transform == b.transform;
    case AnimatedProperty::Background:
        return a.colour == b.colour;
    default:
        return true;
    }
}

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

AnimatedValue interpolate(AnimatedProperty p, const AnimatedValue& a, const AnimatedValue& b, double t) {
    AnimatedValue v;
    switch (p) {
    case AnimatedProperty::Center:
        v.point = a.point + (b.point - a.point) * t;
        break;
    case AnimatedProperty::Bounds:
        v.rect = QRectF(mix(a.rect.x(), b.rect.x(), t), mix(a.rect.y(), b.rect.y(), t),
                        mix(a.rect.width(), b.rect.width(), t), mix(a.rect.height(), b.rect.height(), t));
        break;
    case AnimatedProperty::Alpha:
        v.number = mix(a.number, b.number, t);
        break;
    case AnimatedProperty::Transform:
        // Mixed element by element: going from scale 1 to scale 3, t = 0.5 gives 2. The projective
        // elements are not mixed and stay at identity.
        v.transform = QTransform(
            mix(a.transform.m11(), b.transform.m11(), t), mix(a.transform.m12(), b.transform.m12(), t),
            mix(a.transform.m21(), b.transform.m21(), t), mix(a.transform.m22(), b.transform.m22(), t),
            mix(a.transform.dx(), b.transform.dx(), t), mix(a.transform.dy(), b.transform.dy(), t));
        break;
    case AnimatedProperty::Background: {
        // Both ends are brought to RGB first, so that components can be mixed whatever colour
        // model each was given in.
        const QColor ca = a.colour.toRgb(), cb = b.colour.toRgb();
        v.colour =
            QColor::fromRgbF(float(mix(ca.redF(), cb.redF(), t)), float(mix(ca.greenF(), cb.greenF(), t)),
                             float(mix(ca.blueF(), cb.blueF(), t)), float(mix(ca.alphaF(), cb.alphaF(), t)));
        break;
    }
    default:
        break;
    }
    return v;
}

// Counts one slot out of the group. Callers clear the slot first and pass their own copy of the
// pointer, since the slot may have held the last reference. One early end marks the whole group:
// with two properties, the first cut short and the second run to its end, running goes 2, 1, 0 and
// the completion gets false.
void groupEnded(const std::shared_ptr<AnimationGroup>& group, bool finished) {
    if (!finished) group->finished = false;
    if (--group->running > 0) return;
    // Taken out of the group before the call, so it cannot run a second time if the completion
    // leads back into this code.
    auto completion = std::move(group->completion);
    group->completion = nullptr;
    if (completion && !group->silent) completion(group->finished);
}

void tick(double now);

void ensureTicking() {
    if (gFrameObserver) return;
    if (!gObserverOwner) gObserverOwner = new QObject();
    gFrameObserver = LayerClock::instance().addFrameObserver(gObserverOwner, tick);
}

// Ends animations whose time is over and repaints the animated views.
void tick(double now) {
    // A copy, because a completion run below may call animate, which appends to gAnimated.
    std::vector<QPointer<View>> views = gAnimated;
    for (const QPointer<View>& view : views) {
        if (!view || !view->isAnimating()) continue;
        view->invalidateShown();
    }
    for (const QPointer<View>& view : views) {
        if (!view) continue;
        // Reach through the friend interface: the presentation belongs to the view.
        View* v = view.data();
        for (int i = 0; i < int(AnimatedProperty::Count); ++i) {
            auto p = AnimatedProperty(i);
            // Fetched anew on each pass, since a completion run in the previous one may have
            // changed the view's presentation.
            auto* state = v->presentationIfAny();
            if (!state) break;
            auto& slot = state->properties[size_t(i)];
            if (!slot) continue;
            if (slot->group->progress(now) >= 1.0) {
                auto group = slot->group;
                // Cleared before the completion runs: that may animate the same property again,
                // and a later reset would wipe out the new slot.
                slot.reset();
                (void)p;
                groupEnded(group, true);
                if (!view) break; // its completion deleted the view
            }
        }
    }
    std::erase_if(gAnimated, [](const QPointer<View>& v) { return !v || !v->isAnimating(); });
    if (gAnimated.empty() && gFrameObserver) {
        LayerClock::instance().removeFrameObserver(gFrameObserver);
        gFrameObserver = 0;
    }
}

} // namespace

// Linear time from 0 to 1, before the curve is applied. With start 10, delay 0.5 and duration 2,
// now = 11.5 gives 0.5. During the delay the quotient is negative and clamped to 0, so the
// starting value stays on screen. A zero duration jumps from 0 to 1 when the delay is over.
double AnimationGroup::progress(double now) const {
    if (duration <= 0) return now >= start + delay ? 1.0 : 0.0;
    const double t = (now - start - delay) / duration;
    // To the microsecond, so that a step landing on the end finishes the animation.
    if (t >= 1.0 - 1e-6 / duration) return 1.0;
    return std::clamp(t, 0.0, 1.0);
}

// performWithoutAnimation outranks the open blocks, including one that animate opens inside it:
// that block records nothing, and its completion gets true.
bool AnimationSystem::inBlock() {
    return !gBlocks.empty() && gWithoutAnimation == 0;
}

AnimatedValue AnimationSystem::modelValue(const View* view, AnimatedProperty p) {
    AnimatedValue v;
    switch (p) {
    case AnimatedProperty::Center:
        v.point = view->center();
        break;
    case AnimatedProperty::Bounds:
        v.rect = view->bounds();
        break;
    case AnimatedProperty::Alpha:
        v.number = view->alpha();
        break;
    case AnimatedProperty::Transform:
        v.transform = view->transform();
        break;
    case AnimatedProperty::Background:
        v.colour = view->backgroundColor();
        break;
    default:
        break;
    }
    return v;
}

AnimatedValue AnimationSystem::shownValue(const View* view, AnimatedProperty p) {
    const ViewPresentation* state = view->presentationIfAny();
    if (!state) return modelValue(view, p);
    const auto& slot = state->properties[size_t(p)];
    if (!slot) return modelValue(view, p);
    const double t = slot->group->progress(LayerClock::instance().now());
    return interpolate(p, slot->from, slot->to, slot->group->curve.valueForProgress(t));
}

// Must run before the view takes the new value. Only the first change of a property in a block is
// kept: an alpha shown as 1, set to 0.5 and then to 0, animates from 1 to 0.
void AnimationSystem::willChange(View* view, AnimatedProperty p) {
    if (!inBlock()) return;
    auto& changes = gBlocks.back().changes;
    for (const auto& c : changes)
        if (c.view == view && c.property == p) return;
    changes.push_back({view, p, shownValue(view, p)});
}

// Must run after the view took the new value, which is compared with the slot's target. Inside a
// block it leaves the slot alone, because animate deals with it once the changes are over.
void AnimationSystem::didChange(View* view, AnimatedProperty p) {
    if (inBlock()) return;
    ViewPresentation* state = view->presentationIfAny();
    if (!state) return;
    auto& slot = state->properties[size_t(p)];
    if (!slot) return;
    if (sameValue(p, slot->to, modelValue(view, p))) return; // a layout setting the target again
    auto group = slot->group;
    slot.reset();
    groupEnded(group, false);
}

void AnimationSystem::removeAll(View* view, bool silent) {
    ViewPresentation* state = view->presentationIfAny();
    if (!state) return;
    for (auto& slot : state->properties) {
        if (!slot) continue;
        auto group = slot->group;
        slot.reset();
        // The mark is on the group, which several views may share, so the completion is dropped
        // for all of them.
        if (silent) group->silent = true;
        groupEnded(group, false);
    }
}

void animate(double duration, double delay, AnimationCurve curve, std::function<void()> changes,
             std::function<void(bool)> completion) {
    gBlocks.push_back({duration, delay, curve, {}});
    if (changes) changes();
    // Nested calls made by changes push and pop blocks of their own, so the last block is this
    // call's again.
    Block block = std::move(gBlocks.back());
    gBlocks.pop_back();

    auto group = std::make_shared<AnimationGroup>();
    group->start = LayerClock::instance().now();
    group->delay = std::max(0.0, delay);
    group->duration = std::max(0.0, duration);
    group->curve = makeCurve(curve);
    group->completion = std::move(completion);
    // The loop below may run the completion of an earlier animation, and that may end slots just
    // filled here; the extra count keeps this group from completing meanwhile.
    group->running = 1; // held until every property is set up

    for (const PendingChange& change : block.changes) {
        View* view = change.view.data();
        if (!view) continue;
        const AnimatedValue to = AnimationSystem::modelValue(view, change.property);
        if (sameValue(change.property, change.from, to)) continue;
        auto& slot = view->presentationForAnimation().properties[size_t(change.property)];
        if (slot) {
            // The new start value was recorded while this slot was still running, so the slot can
            // go now. Its group's completion will get false.
            auto previous = slot->group;
            slot.reset();
            groupEnded(previous, false);
        }
        slot = PropertyAnimation{change.from, to, group};
        ++group->running;
        if (std::find(gAnimated.begin(), gAnimated.end(), view) == gAnimated.end()) gAnimated.push_back(view);
        view->invalidateShown();
    }
    // Anything above the held count means that at least one slot is in place.
    if (group->running > 1) {
        --group->running;
        ensureTicking();
        return;
    }
    // Nothing to animate: the completion runs on the next frame, finished.
    auto pending = std::move(group->completion);
    if (pending) {
        if (!gObserverOwner) gObserverOwner = new QObject();
        LayerClock::instance().callAt(LayerClock::instance().now(), gObserverOwner,
                                      [pending] { pending(true); });
    }
}

void animate(double duration, std::function<void()> changes, std::function<void(bool)> completion) {
    animate(duration, 0.0, AnimationCurve::EaseInOut, std::move(changes), std::move(completion));
}

void performWithoutAnimation(const std::function<void()>& changes) {
    ++gWithoutAnimation;
    changes();
    --gWithoutAnimation;
}

// Counts filled slots, also those still in their delay: one view moved and faded at once counts as
// 2.
int runningAnimationCount() {
    int count = 0;
    for (const auto& view : gAnimated) {
        if (!view) continue;
        if (const ViewPresentation* state = view->presentationIfAny())
            for (const auto& slot : state->properties) count += slot ? 1 : 0;
    }
    return count;
}

// Clearing a slot is enough to show its target, since the view already holds that value.
// Completions may start further animations, hence the repeated passes; the limit of 100 ends the
// loop if they keep doing so. The frame observer stays registered until the next tick finds
// gAnimated empty.
void finishAllAnimations() {
    for (int guard = 0; guard < 100 && runningAnimationCount() > 0; ++guard) {
        std::vector<QPointer<View>> views = gAnimated;
        for (const auto& view : views) {
            if (!view) continue;
            ViewPresentation* state = view->presentationIfAny();
            if (!state) continue;
            view->invalidateShown();
            for (auto& slot : state->properties) {
                if (!slot) continue;
                auto group = slot->group;
                slot.reset();
                groupEnded(group, true);
                if (!view) break; // its completion deleted the view
            }
        }
        std::erase_if(gAnimated, [](const QPointer<View>& v) { return !v || !v->isAnimating(); });
    }
}

} // namespace zem::ui
