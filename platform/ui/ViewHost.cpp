/*
 * Connects a Qt widget to a tree of views: it runs their layout, paints them and feeds them input.
 * Views ask for layout or repainting, and the requests collect in layoutRequested and pendingDirty
 * until a queued call, a paint or a render serves them. Mouse and touch-screen events both become
 * TouchInput batches, and each touch that begins gets a record in the active map, keyed by its id.
 * The record fixes the target view and the recognisers at touch-down, and later phases go to those
 * same receivers until the touch ends or is cancelled. Layout runs before hit testing and
 * painting, so both work on current frames.
 */
#include "platform/ui/ViewHost.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayerClock.h"
#include "platform/ui/PresentationOverlay.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAccessibility.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewPainter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <set>

namespace zem::ui {

namespace {

// A function-local static is built on first use, so the list exists whenever the first host is
// constructed.
std::vector<ViewHost*>& hostList() {
    static std::vector<ViewHost*> list;
    return list;
}

TouchPhase phaseOf(QEventPoint::State state) {
    switch (state) {
    case QEventPoint::Pressed:
        return TouchPhase::Began;
    case QEventPoint::Released:
        return TouchPhase::Ended;
    case QEventPoint::Stationary:
        return TouchPhase::Stationary;
    // Updated arrives here, as does any unlisted state, and is treated as movement.
    default:
        return TouchPhase::Moved;
    }
}

// Stamps are the event's whole milliseconds.
double stampOf(const QInputEvent* event) {
    // Milliseconds become seconds, so a timestamp of 1500 gives 1.5.
    return double(event->timestamp()) / 1000.0;
}

// Qt can synthesise mouse events from touches. Handling those too would deliver one finger twice,
// once under its own id and once under the mouse id.
bool fromTouchScreen(const QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized) return true;
    const QPointingDevice* device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

} // namespace

ViewHost::ViewHost(QWidget* parent) : QWidget(parent) {
    hostList().push_back(this);
    installViewAccessibility();
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt does not erase the background of an opaque widget, so paintInto has to fill every dirty
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    root = new View(QRectF(0, 0, width(), height()));
    root->rootHost = this;
    root->setBackgroundColor(Qt::black);
}

ViewHost::~ViewHost() {
    // The records go first, so views destroyed below have no touches left to cancel. The root
    // controller is deleted while the root view still exists, and root is nulled before its
    // deletion so that calls coming back into the host meet their null checks.
    active.clear();
    delete rootController.data();
    View* r = root;
    root = nullptr;
    r->rootHost = nullptr;
    delete r;
    std::erase(hostList(), this);
}

const std::vector<ViewHost*>& ViewHost::hosts() {
    return hostList();
}

void ViewHost::setWindowSize(const QSize& size) {
    resize(size);
    // Qt postpones the resize event of a hidden widget until it is shown, so the root frame is
    // updated here without waiting for it.
    updateRootFrame(QSizeF(size));
}

void ViewHost::updateRootFrame(const QSizeF& size) {
    if (!root) return;
    root->setFrame(QRectF(QPointF(0, 0), size));
    if (overlay) overlay->setNeedsLayout();
    pendingDirty += QRect(QPoint(0, 0), size.toSize());
    layoutTree();
}

void ViewHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateRootFrame(QSizeF(size()));
}

// --- Layout and painting ---

void ViewHost::scheduleLayout() {
    // Set even when a call is already queued, so that a paint or hit test arriving earlier does
    // the layout itself. However many requests come in one turn of the event loop, a single call
    // is posted.
    layoutRequested = true;
    if (layoutQueued) return;
    layoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            layoutQueued = false;
            layoutTree();
        },
        Qt::QueuedConnection);
}

void ViewHost::layoutTree() {
    if (!layoutRequested) return;
    // Cleared before the passes, so a request made during them raises the flag again and its
    // queued call is not skipped.
    layoutRequested = false;
    // A layout may ask for another (a size change of a subview); a few passes settle it.
    for (int pass = 0; pass < 4 && root; ++pass) {
        bool pending = false;
        std::vector<View*> stack{root};
        while (!stack.empty() && !pending) {
            View* v = stack.back();
            stack.pop_back();
            // The scan stops at the first view that needs layout, since one such view is enough to
            // justify a pass from the root.
            pending = v->needsLayout();
            stack.insert(stack.end(), v->subviews().begin(), v->subviews().end());
        }
        if (!pending) break;
        root->layoutIfNeeded();
    }
}

void ViewHost::settle() {
    // Finishing animations can post events or start further animations, so the round repeats until
    // none is running, up to ten times.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        layoutTree();
        if (runningAnimationCount() == 0) break;
        finishAllAnimations();
    }
    LayerClock& clock = LayerClock::instance();
    // Only a manual clock is advanced, by one frame; the work this produces is then flushed by the
    // lines below.
    if (clock.isManual()) clock.advance(clock.framePeriod());
    QCoreApplication::sendPostedEvents();
    layoutTree();
}

void ViewHost::invalidate(const QRectF& windowRect) {
    if (windowRect.isEmpty()) return;
    // The rectangle is rounded outwards and widened by one point for antialiased edges, then
    // clipped to the widget. For example, a 5 by 5 rectangle at (10.2, 10.2) becomes 8 by 8 at (9,
    // 9).
    const QRect r =
        windowRect.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(QRect(QPoint(0, 0), size()));
    if (r.isEmpty()) return;
    // The region is kept for renderDirty as well as being given to Qt, because rendering into an
    // image does not go through paintEvent.
    pendingDirty += r;
    update(r);
}

void ViewHost::invalidateTree(View* view) {
    invalidate(ViewPainter::shownWindowRect(view));
}

void ViewHost::paintInto(QPainter& painter, const QRectF& dirty) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The letterbox outside the root view is black; an opaque untransformed root covers it all.
    const bool covered = root->backgroundColor().alpha() == 255 && root->transform().isIdentity() &&
                         root->cornerRadius() == 0 && !root->isHidden() && root->alpha() == 1.0 &&
                         !root->isAnimating() && root->frame().contains(dirty);
    if (!covered) painter.fillRect(dirty, Qt::black);
    ViewPainter::paint(painter, root, ViewPainter::shownToSuperview(root), 1.0, dirty);
}

void ViewHost::paintEvent(QPaintEvent* event) {
    // Layout comes before the painter opens, since it can move views and add to the dirty region.
    layoutTree();
    QPainter painter(this);
    // The event's rectangle is only the bounding box of its region, so the clip keeps painting
    // inside the parts that were asked for.
    painter.setClipRegion(event->region());
    paintInto(painter, event->rect());
    pendingDirty -= event->region();
}

void ViewHost::render(QImage& image, View* view) {
    layoutTree();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The area is in points: an image of 800 by 600 pixels at ratio 2 covers 400 by 300.
    const QRectF all(QPointF(0, 0), QSizeF(image.size()) / image.devicePixelRatio());
    if (!view) {
        paintInto(painter, all);
        // A full render brings the image up to date, so nothing stays pending. The single-view
        // branch below leaves the region alone because it draws just one subtree.
        pendingDirty = QRegion();
        return;
    }
    // Source mode overwrites the image's old pixels with transparency; blending a transparent
    // colour over them would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(all, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF b = view->shownBounds();
    ViewPainter::paint(painter, view, QTransform::fromTranslate(-b.left(), -b.top()), 1.0, all);
}

QRegion ViewHost::renderDirty(QImage& image) {
    layoutTree();
    const QRegion region = pendingDirty;
    // Emptied before painting, so an invalidation raised while painting is kept for the next call.
    pendingDirty = QRegion();
    if (region.isEmpty()) return region;
    QPainter painter(&image);
    painter.setClipRegion(region);
    paintInto(painter, QRectF(region.boundingRect()));
    return region;
}

// --- Touches ---

TouchEvent ViewHost::makeEvent(double stamp) const {
    TouchEvent event;
    event.stamp = stamp;
    // The event holds plain pointers to touches owned by their records, so it must not outlive
    // them. Dropped touches are left out.
    for (const auto& [id, record] : active)
        if (!record->dropped) event.touches.push_back(record->touch.get());
    return event;
}

void ViewHost::dispatchTouch(int id, TouchPhase phase, const QPointF& windowPoint, double time) {
    dispatchTouches({TouchInput{id, phase, windowPoint, time}});
}

void ViewHost::dispatchTouches(const std::vector<TouchInput>& inputs) {
    if (!root || inputs.empty()) return;
    layoutTree();
    // A touch id that begins again ends its old touch first, as a cancel.
    std::vector<int> stale;
    // Done before the main loop because the map has one slot per id: a new record would replace
    // the old one without its receivers hearing of the end.
    for (const TouchInput& in : inputs)
        if (in.phase == TouchPhase::Began && active.count(in.id)) stale.push_back(in.id);
    if (!stale.empty()) cancelRecords(stale);

    double stamp = 0;
    std::vector<std::shared_ptr<TouchRecord>> began, moved, ended, cancelled;
    for (const TouchInput& in : inputs) {
        stamp = std::max(stamp, in.time);
        if (in.phase == TouchPhase::Began) {
            auto record = std::make_shared<TouchRecord>();
            record->touch = std::make_unique<Touch>();
            Touch& t = *record->touch;
            t.touchId = in.id;
            t.touchPhase = TouchPhase::Began;
            t.stamp = in.time;
            t.location = t.previousLocation = in.windowPoint;
            View* hit = root->hitTest(root->convertPointFrom(in.windowPoint, nullptr));
            if (hit && !hit->isMultipleTouchEnabled()) {
                // A view without multiple touch takes one touch at a time. If ids 1 and 2 land on
                // it in the same batch, 1 is stored first and 2 is then dropped.
                for (const auto& [id, other] : active)
                    if (!other->dropped && other->target == hit) hit = nullptr, record->dropped = true;
                if (!hit) {
                    active[in.id] = record;
                    continue;
                }
            }
            if (!hit) {
                record->dropped = true;
                // The dropped record stays in the map so that its later moves are absorbed, and it
                // leaves when the touch ends or is cancelled.
                active[in.id] = record;
                continue;
            }
            t.target = hit;
            record->target = hit;
            // Recognisers are collected from the hit view up to the root. One enabled or added
            // later does not see this touch.
            for (View* v = hit; v; v = v->superview())
                for (GestureRecognizer* g : v->gestureRecognizers())
                    if (g->isEnabled()) record->recognizers.emplace_back(g);
            active[in.id] = record;
            began.push_back(record);
            continue;
        }
        auto it = active.find(in.id);
        // An unknown id is ignored, which covers moves and ends that arrive after the touch was
        // cancelled.
        if (it == active.end()) continue;
        auto record = it->second;
        Touch& t = *record->touch;
        t.previousLocation = t.location;
        t.location = in.windowPoint;
        t.stamp = in.time;
        t.touchPhase = in.phase;
        if (record->dropped) {
            if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Cancelled) active.erase(it);
            continue;
        }
        // A stationary touch has its record updated but is not delivered on its own; it still
        // appears in the event's list.
        if (in.phase == TouchPhase::Moved)
            moved.push_back(record);
        else if (in.phase == TouchPhase::Ended)
            ended.push_back(record);
        else if (in.phase == TouchPhase::Cancelled)
            cancelled.push_back(record);
    }
    // Built after all inputs are applied, so every receiver sees the positions of the whole batch.
    // Ended and cancelled touches are still listed, because they leave the map after delivery.
    TouchEvent event = makeEvent(stamp);
    deliver(TouchPhase::Began, began, event);
    deliver(TouchPhase::Moved, moved, event);
    deliver(TouchPhase::Ended, ended, event);
    deliver(TouchPhase::Cancelled, cancelled, event);
    for (const auto& list : {ended, cancelled})
        for (const auto& record : list) {
            // Compares the record as well as the id, because a handler may have cancelled this
            // touch and started another under the same id.
            auto it = active.find(record->touch->id());
            if (it != active.end() && it->second == record) active.erase(it);
        }
}

void ViewHost::deliver(TouchPhase phase, const std::vector<std::shared_ptr<TouchRecord>>& records,
                       TouchEvent& event) {
    if (records.empty()) return;
    auto call = [phase, &event](auto* receiver, const TouchSet& set) {
        switch (phase) {
        case TouchPhase::Began:
            receiver->touchesBegan(set, event);
            break;
        case TouchPhase::Moved:
            receiver->touchesMoved(set, event);
            break;
        case TouchPhase::Ended:
            receiver->touchesEnded(set, event);
            break;
        default:
            receiver->touchesCancelled(set, event);
            break;
        }
    };
    // Recognisers first, each with the touches it sees.
    std::vector<QPointer<GestureRecognizer>> recognizers;
    for (const auto& r : records)
        for (const auto& g : r->recognizers)
            if (g && std::find(recognizers.begin(), recognizers.end(), g) == recognizers.end())
                recognizers.push_back(g);
    for (const auto& g : recognizers) {
        TouchSet set;
        for (const auto& r : records)
            if (std::find(r->recognizers.begin(), r->recognizers.end(), g) != r->recognizers.end())
                set.push_back(r->touch.get());
        if (g && !set.empty()) call(g.data(), set);
    }
    // Then the views, one set per view in the order the touches came.
    std::vector<QPointer<View>> targets;
    for (const auto& r : records)
        if (r->target && !r->viewCancelled &&
            std::find(targets.begin(), targets.end(), r->target) == targets.end())
            targets.push_back(r->target);
    for (const auto& target : targets) {
        TouchSet set;
        for (const auto& r : records)
            if (r->target == target && !r->viewCancelled) set.push_back(r->touch.get());
        if (target && !set.empty()) call(target.data(), set);
    }
}

void ViewHost::cancelRecords(const std::vector<int>& ids) {
    std::vector<std::shared_ptr<TouchRecord>> records;
    for (int id : ids) {
        auto it = active.find(id);
        if (it == active.end()) continue;
        records.push_back(it->second);
        // Records leave the map before any callback, so a handler that cancels again does not find
        // them. The shared pointers keep the touches alive until delivery is over.
        active.erase(it);
    }
    std::vector<std::shared_ptr<TouchRecord>> live;
    double stamp = 0;
    for (const auto& r : records) {
        if (r->dropped) continue;
        r->touch->touchPhase = TouchPhase::Cancelled;
        // There is no input time for a cancel, so the event carries the latest timestamp among the
        // cancelled touches.
        stamp = std::max(stamp, r->touch->timestamp());
        live.push_back(r);
    }
    TouchEvent event = makeEvent(stamp);
    // makeEvent lists what is still active; the touches being cancelled have already left the map
    // and are added by hand.
    for (const auto& r : live) event.touches.push_back(r->touch.get());
    deliver(TouchPhase::Cancelled, live, event);
}

void ViewHost::cancelAllTouches() {
    std::vector<int> ids;
    // The ids are copied first because cancelRecords erases from the map being walked here.
    for (const auto& [id, record] : active) ids.push_back(id);
    cancelRecords(ids);
}

void ViewHost::viewWillDisappear(View* view) {
    std::vector<int> ids;
    // Touches held by the departing view or its descendants are cancelled; those on other views
    // carry on.
    for (const auto& [id, record] : active) {
        if (record->dropped) continue;
        View* target = record->target.data();
        if (target && target->isDescendantOf(view)) ids.push_back(id);
    }
    if (!ids.empty()) cancelRecords(ids);
}

void ViewHost::recognizerBegan(GestureRecognizer* recognizer) {
    // Collected before any view is called, since a handler may change the active map.
    std::vector<std::shared_ptr<TouchRecord>> taken;
    for (const auto& [id, record] : active) {
        if (record->viewCancelled || record->dropped) continue;
        if (std::find(record->recognizers.begin(), record->recognizers.end(), recognizer) !=
            record->recognizers.end())
            taken.push_back(record);
    }
    if (taken.empty()) return;
    TouchEvent event = makeEvent(taken.front()->touch->timestamp());
    for (const auto& r : taken) {
        View* target = r->target.data();
        // From here on the view gets nothing more from this touch, while the recognisers keep
        // receiving it. Setting the mark before the call keeps a nested takeover from cancelling
        // the same view twice.
        r->viewCancelled = true;
        if (!target) continue;
        // The touch reads as cancelled only while its view is told. Its real phase is then
        // restored for the recognisers still following it.
        const TouchPhase saved = r->touch->touchPhase;
        r->touch->touchPhase = TouchPhase::Cancelled;
        target->touchesCancelled({r->touch.get()}, event);
        r->touch->touchPhase = saved;
    }
}

View* ViewHost::viewHoldingTouch(int id) const {
    auto it = active.find(id);
    // A touch taken over by a recogniser counts as held by no view, although activeTouchCount
    // still includes it.
    if (it == active.end() || it->second->dropped || it->second->viewCancelled) return nullptr;
    return it->second->target.data();
}

int ViewHost::activeTouchCount() const {
    int count = 0;
    for (const auto& [id, record] : active) count += record->dropped ? 0 : 1;
    return count;
}

void ViewHost::dispatchSecondaryClick(const QPointF& windowPoint) {
    if (!root) return;
    layoutTree();
    // The click goes straight to the hit view in that view's own coordinates. It makes no touch
    // record, so recognisers are not involved.
    if (View* hit = root->hitTest(root->convertPointFrom(windowPoint, nullptr)))
        hit->secondaryClick(hit->convertPointFrom(windowPoint, nullptr));
}

void ViewHost::dispatchWheel(const WheelInput& input) {
    if (!root) return;
    layoutTree();
    if (View* hit = root->hitTest(root->convertPointFrom(input.windowPoint, nullptr))) hit->wheel(input);
}

// --- Qt input ---

bool ViewHost::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // Touch-pad points are the pointer's business, not touches on the screen.
        if (touch->device() && touch->device()->type() == QInputDevice::DeviceType::TouchPad) {
            event->ignore();
            return true;
        }
        std::vector<TouchInput> inputs;
        for (const QEventPoint& p : touch->points()) {
            // Qt lists every point of the device in each event, including those that did not move.
            // The points that changed are passed on together as one batch.
            if (p.state() == QEventPoint::Stationary) continue;
            inputs.push_back({p.id(), phaseOf(p.state()), p.position(), stampOf(touch)});
        }
        dispatchTouches(inputs);
        event->accept();
        return true;
    }
    case QEvent::TouchCancel: {
        std::vector<int> ids;
        // Qt's cancel concerns the touch device, so a press held with the mouse survives it.
        for (const auto& [id, record] : active)
            if (id != kMouseTouchId) ids.push_back(id);
        cancelRecords(ids);
        event->accept();
        return true;
    }
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        cancelAllTouches();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ViewHost::mousePressEvent(QMouseEvent* event) {
    // The touch event has already delivered this press, so the mouse copy is left unaccepted.
    if (fromTouchScreen(event)) return event->ignore();
    if (event->button() == Qt::LeftButton) {
        dispatchTouch(kMouseTouchId, TouchPhase::Began, event->position(), stampOf(event));
    } else if (event->button() == Qt::RightButton) {
        dispatchSecondaryClick(event->position());
    }
    event->accept();
}

void ViewHost::mouseMoveEvent(QMouseEvent* event) {
    if (fromTouchScreen(event)) return event->ignore();
    // The button can still be down after its touch was cancelled, for instance on deactivation.
    // Without a record the drag is ignored until the next press.
    if ((event->buttons() & Qt::LeftButton) && active.count(kMouseTouchId))
        dispatchTouch(kMouseTouchId, TouchPhase::Moved, event->position(), stampOf(event));
    event->accept();
}

void ViewHost::mouseReleaseEvent(QMouseEvent* event) {
    if (fromTouchScreen(event)) return event->ignore();
    if (event->button() == Qt::LeftButton && active.count(kMouseTouchId))
        dispatchTouch(kMouseTouchId, TouchPhase::Ended, event->position(), stampOf(event));
    event->accept();
}

void ViewHost::wheelEvent(QWheelEvent* event) {
    dispatchWheel(
        {event->position(), QPointF(event->angleDelta()), QPointF(event->pixelDelta()), event->modifiers()});
    event->accept();
}

int ViewHost::addKeyHandler(QObject* receiver, std::function<bool(QKeyEvent*)> handler) {
    const int id = nextKeyHandler++;
    // The receiver is stored both raw and guarded. A set raw pointer with an empty guard means it
    // was destroyed, while a null raw pointer means there was none to watch.
    keyHandlers.push_back({id, receiver, receiver, std::move(handler)});
    return id;
}

void ViewHost::removeKeyHandler(int id) {
    std::erase_if(keyHandlers, [id](const KeyHandler& k) { return k.id == id; });
}

bool ViewHost::handleKey(QKeyEvent* event) {
    std::erase_if(keyHandlers, [](const KeyHandler& k) { return k.raw && !k.receiver; });
    // Iterating over a copy lets a handler add or remove handlers safely for the loop. One removed
    // during the pass may still run in it, but one whose receiver has died is skipped by the check
    // below.
    const std::vector<KeyHandler> handlers = keyHandlers;
    for (const KeyHandler& k : handlers)
        if ((!k.raw || k.receiver) && k.handler(event)) return true;
    return false;
}

void ViewHost::keyPressEvent(QKeyEvent* event) {
    // Keys that no handler claims go to QWidget, whose default lets them pass on to the parent
    // widget.
    if (!handleKey(event)) QWidget::keyPressEvent(event);
}

void ViewHost::keyReleaseEvent(QKeyEvent* event) {
    if (!handleKey(event)) QWidget::keyReleaseEvent(event);
}

void ViewHost::hideEvent(QHideEvent* event) {
    cancelAllTouches();
    QWidget::hideEvent(event);
}

void ViewHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) cancelAllTouches();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::StyleChange) {
        std::vector<View*> stack{root};
        // The null test ends the walk at once when there is no root. Otherwise each view is told
        // before its subviews, and its controller, if it has one, right after it.
        while (!stack.empty() && stack.back()) {
            View* v = stack.back();
            stack.pop_back();
            v->appearanceDidChange();
            if (v->viewController()) v->viewController()->appearanceDidChange();
            v->setNeedsDisplay();
            stack.insert(stack.end(), v->subviews().begin(), v->subviews().end());
        }
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace zem::ui
