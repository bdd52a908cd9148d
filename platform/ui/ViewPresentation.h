// What the screen shows of a view while its properties animate: per property the
// value animated from, the target, and the animation group timing it. Internal to
// the view layer. Main thread.
#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QRectF>
#include <QTransform>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zem::ui {

class View;

enum class AnimatedProperty { Center, Bounds, Alpha, Transform, Background, Count };

struct AnimatedValue {
    QPointF point;
    QRectF rect;
    double number = 0;
    QTransform transform;
    QColor colour;
};

struct AnimationGroup {
    double start = 0;    // seconds, on the layer clock
    double delay = 0;    // seconds
    double duration = 0; // seconds
    QEasingCurve curve;
    std::function<void(bool)> completion;
    int running = 0;
    bool finished = true;
    bool silent = false;
    double progress(double now) const;
};

struct PropertyAnimation {
    AnimatedValue from;
    AnimatedValue to;
    std::shared_ptr<AnimationGroup> group;
};

struct ViewPresentation {
    std::array<std::optional<PropertyAnimation>, size_t(AnimatedProperty::Count)> properties;
    bool empty() const {
        for (const auto& p : properties)
            if (p) return false;
        return true;
    }
};

// The glue between view setters and running animations.
struct AnimationSystem {
    // Before a setter changes `property`: inside an animation block, remembers the value shown.
    static void willChange(View* view, AnimatedProperty property);
    // After it changed: outside a block, ends an animation whose target differs.
    static void didChange(View* view, AnimatedProperty property);
    static AnimatedValue modelValue(const View* view, AnimatedProperty property);
    static AnimatedValue shownValue(const View* view, AnimatedProperty property);
    static void removeAll(View* view, bool silent);
    static bool inBlock();
};

} // namespace zem::ui
