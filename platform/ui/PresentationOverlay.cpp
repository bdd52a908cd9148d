/*
 * Keeps presented controllers in a list of entries, the latest last, each pairing a controller
 * with the container view that shows it. show builds and places the container, hide fades a
 * popover and reports back, and remove drops the entry and deletes the container. Layout first
 * gives the overlay the presentation surface's coordinates, then picks a side and a rectangle for
 * each popover and passes them to PopoverView::place. Touches and Esc go by topController. Entries
 * hold weak pointers, so prune clears out those whose controller or container has died.
 */
#include "platform/ui/PresentationOverlay.h"

#include "platform/ui/Animation.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewHost.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace zem::ui {

namespace {

constexpr double kEdgeMargin = 8;    // points kept free at the visible edges
constexpr double kFadeSeconds = 0.2; // popover fade in and out
// Used for a popover whose controller reports an empty preferred size.
constexpr QSizeF kDefaultSize(320, 480);

} // namespace

// --- PopoverView ---

PopoverView::PopoverView(const QColor& colour) : plateColour(colour) {
    contentView = new View();
    contentView->setClipsToBounds(true);
    contentView->setCornerRadius(kCornerRadius);
    addSubview(contentView);
    setShadow(Qt::black, 0.3, QPointF(0, 4), 14);
}

// The bounds without the strip that holds the arrow. A direction names the way the arrow points,
// so with ArrowUp the strip is at the top and the popover hangs below its source: a height of 493
// leaves a plate from 13 to 493.
QRectF PopoverView::plateRect() const {
    QRectF r = bounds();
    switch (arrowSide) {
    case ArrowUp:
        return r.adjusted(0, kArrowLength, 0, 0);
    case ArrowDown:
        return r.adjusted(0, 0, 0, -kArrowLength);
    case ArrowLeft:
        return r.adjusted(kArrowLength, 0, 0, 0);
    default:
        return r.adjusted(0, 0, -kArrowLength, 0);
    }
}

// Takes the plate and the tip's position along the arrow's edge in the superview's coordinates and
// grows the frame by the arrow's length on that side. The side and the frame must be set before
// plateRect is called, because it reads both.
void PopoverView::place(ArrowDirection side, const QRectF& plate, double tipAlong) {
    arrowSide = side;
    QRectF whole = plate;
    if (side == ArrowUp) whole.setTop(plate.top() - kArrowLength);
    if (side == ArrowDown) whole.setBottom(plate.bottom() + kArrowLength);
    if (side == ArrowLeft) whole.setLeft(plate.left() - kArrowLength);
    if (side == ArrowRight) whole.setRight(plate.right() + kArrowLength);
    setFrame(whole);
    const QRectF p = plateRect();
    const bool vertical = side == ArrowUp || side == ArrowDown;
    const double lo = (vertical ? p.left() : p.top()) + kCornerRadius + kArrowHalfWidth;
    const double hi = (vertical ? p.right() : p.bottom()) - kCornerRadius - kArrowHalfWidth;
    // The arrow's base must stay clear of the rounded corners, 13 + 13 = 26 points from either
    // end: on a 200-point edge the tip stays between 26 and 174. An edge shorter than 52 would put
    // `hi` below `lo`, which std::clamp does not allow, so the tip then sits at `lo`.
    const double along = std::clamp(tipAlong - (vertical ? whole.left() : whole.top()), lo, std::max(lo, hi));
    if (side == ArrowUp) tip = QPointF(along, 0);
    if (side == ArrowDown) tip = QPointF(along, bounds().height());
    if (side == ArrowLeft) tip = QPointF(0, along);
    if (side == ArrowRight) tip = QPointF(bounds().width(), along);
    contentView->setFrame(p);
    setNeedsDisplay();
}

// The strip beside the arrow counts as inside too, so a touch there does not close the popover.
bool PopoverView::pointInside(const QPointF& point) const {
    return bounds().contains(point);
}

void PopoverView::draw(QPainter& painter, const QRectF&) {
    QPainterPath path;
    const QRectF p = plateRect();
    path.addRoundedRect(p, kCornerRadius, kCornerRadius);
    QPainterPath arrowPath;
    const double w = kArrowHalfWidth;
    switch (arrowSide) {
    case ArrowUp:
        // The base reaches 1 point into the plate so that the two shapes overlap and unite into
        // one outline without a seam.
        arrowPath.moveTo(tip.x() - w, p.top() + 1);
        arrowPath.lineTo(tip);
        arrowPath.lineTo(tip.x() + w, p.top() + 1);
        break;
    case ArrowDown:
        arrowPath.moveTo(tip.x() - w, p.bottom() - 1);
        arrowPath.lineTo(tip);
        arrowPath.lineTo(tip.x() + w, p.bottom() - 1);
        break;
    case ArrowLeft:
        arrowPath.moveTo(p.left() + 1, tip.y() - w);
        arrowPath.lineTo(tip);
        arrowPath.lineTo(p.left() + 1, tip.y() + w);
        break;
    default:
        arrowPath.moveTo(p.right() - 1, tip.y() - w);
        arrowPath.lineTo(tip);
        arrowPath.lineTo(p.right() - 1, tip.y() + w);
        break;
    }
    arrowPath.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColour);
    painter.drawPath(path.united(arrowPath));
}

// --- PresentationOverlay ---

PresentationOverlay::PresentationOverlay(ViewHost& host) : owner(host) {
    host.addKeyHandler(this, [this](QKeyEvent* event) {
        // Returns true just when it has dismissed something. With a full-screen cover on top Esc
        // is left alone, even if a popover lies beneath it.
        if (event->type() != QEvent::KeyPress || event->key() != Qt::Key_Escape) return false;
        ViewController* top = topController();
        if (!top || top->presentationOptions().style != PresentationStyle::Popover) return false;
        top->dismiss(true);
        return true;
    });
}

void PresentationOverlay::prune() {
    std::erase_if(entries, [](const Entry& e) { return !e.controller || !e.container; });
}

// Searches from the newest entry back and skips controllers being dismissed, so during a fade-out
// touches and Esc already go by the one below.
ViewController* PresentationOverlay::topController() const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->controller && it->container && !it->controller->dismissing) return it->controller;
    return nullptr;
}

// Null for an unknown controller and also for a full-screen cover, whose container is a plain
// View.
PopoverView* PresentationOverlay::popoverOf(const ViewController* controller) const {
    for (const Entry& e : entries)
        if (e.controller == controller) return qobject_cast<PopoverView*>(e.container.data());
    return nullptr;
}

// Places the overlay so that a point in its coordinates is the same point in the surface's.
// QTransform products apply left to right: surface to window, then window to root. A 400 by 300
// surface at the root's origin, drawn at twice the size, keeps its bounds, gets scale 2 and has
// its centre at (400, 300). Without a surface or root the last geometry stays.
void PresentationOverlay::syncToSurface() {
    View* surface = owner.presentationSurface();
    View* root = owner.rootView();
    if (!surface || !root) return;
    const QTransform rel = surface->transformToWindow() * root->transformToWindow().inverted();
    const double s = transformScale(rel);
    setBounds(surface->bounds());
    setTransform(QTransform::fromScale(s, s));
    setCenter(rel.map(surface->bounds().center()));
}

// The root's bounds seen from the surface, cut to the surface itself. After syncToSurface the
// result can be used as overlay coordinates, as layoutEntry does.
QRectF PresentationOverlay::visibleBounds() const {
    View* surface = owner.presentationSurface();
    View* root = owner.rootView();
    if (!surface || !root) return bounds();
    const QRectF window = root->convertRectTo(root->bounds(), surface);
    return window.intersected(surface->bounds());
}

void PresentationOverlay::layoutSubviews() {
    // Must come first: layoutEntry converts source rectangles into this view's coordinates.
    syncToSurface();
    prune();
    for (const Entry& e : entries) layoutEntry(e);
}

void PresentationOverlay::show(ViewController* controller, bool animated, std::function<void()> completion) {
    prune();
    if (superview()) superview()->bringSubviewToFront(this);
    syncToSurface();
    const PresentationOptions& o = controller->presentationOptions();
    const QColor colour =
        o.backgroundColor.isValid() ? o.backgroundColor : systemColor(SystemColor::Background);
    View* container;
    if (o.style == PresentationStyle::Popover) {
        container = new PopoverView(colour);
    } else {
        container = new View();
        container->setBackgroundColor(colour);
    }
    addSubview(container);
    entries.push_back({controller, container});
    // The container is placed before the controller's view goes in, because the view takes its
    // first frame from the content's bounds and follows by autoresizing from then on.
    layoutEntry(entries.back());
    View* content =
        o.style == PresentationStyle::Popover ? static_cast<PopoverView*>(container)->content() : container;
    View* v = controller->view();
    v->setFrame(content->bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content->addSubview(v);
    // A cover appears without a fade, so its completion runs before show returns; a popover's runs
    // after the fade.
    if (animated && o.style == PresentationStyle::Popover) {
        container->setAlpha(0);
        animate(
            kFadeSeconds, [container] { container->setAlpha(1); },
            [completion = std::move(completion)](bool) {
                if (completion) completion();
            });
    } else if (completion) {
        completion();
    }
}

// Does not take the entry out; that is left to remove. `done`, if set, runs on every path, at once
// for a cover, an unknown controller or an unanimated call.
void PresentationOverlay::hide(ViewController* controller, bool animated, std::function<void()> done) {
    prune();
    View* container = nullptr;
    for (const Entry& e : entries)
        if (e.controller == controller) container = e.container;
    if (!container) {
        if (done) done();
        return;
    }
    if (animated && qobject_cast<PopoverView*>(container)) {
        // A popover that is fading out should take no more touches.
        container->setUserInteractionEnabled(false);
        animate(
            kFadeSeconds, [container] { container->setAlpha(0); },
            [done = std::move(done)](bool) {
                if (done) done();
            });
    } else if (done) {
        done();
    }
}

void PresentationOverlay::remove(ViewController* controller) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->controller != controller) continue;
        // Copied out before the erase destroys the entry that holds it.
        QPointer<View> container = it->container;
        entries.erase(it);
        // The view belongs to the controller, so it is detached before the container around it is
        // deleted.
        if (View* v = controller->ownView.data()) v->removeFromSuperview();
        delete container.data();
        return;
    }
}

void PresentationOverlay::relayout(ViewController* controller) {
    for (const Entry& e : entries)
        if (e.controller == controller) layoutEntry(e);
}

// Places one entry from its current options. A cover fills the visible bounds. A popover looks for
// a side of the source with enough room, shrinks if there is none, and is then kept within the
// margins along the arrow's edge.
void PresentationOverlay::layoutEntry(const Entry& entry) {
    ViewController* c = entry.controller;
    View* container = entry.container;
    if (!c || !container) return;
    const PresentationOptions& o = c->presentationOptions();
    const QRectF visible = visibleBounds();
    if (o.style == PresentationStyle::FullScreen) {
        container->setFrame(visible);
        return;
    }
    auto* pop = static_cast<PopoverView*>(container);
    QSizeF size = c->preferredContentSize();
    if (size.isEmpty()) size = kDefaultSize;
    const QRectF area = visible.adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin);
    size = size.boundedTo(area.size());
    QRectF source = visible.center().isNull() ? QRectF() : QRectF(visible.center(), QSizeF(0, 0));
    if (View* sv = o.sourceView.data()) {
        // An empty rectangle at the origin counts as unset and stands for the whole source view;
        // an empty one elsewhere is used as a point to aim at.
        const QRectF r =
            o.sourceRect.isEmpty() && o.sourceRect.topLeft().isNull() ? sv->bounds() : o.sourceRect;
        source = sv->convertRectTo(r, this);
    }
    const double a = PopoverView::kArrowLength;
    // Room for the plate on each side of the source.
    auto room = [&](ArrowDirection d) {
        switch (d) {
        // ArrowUp means the plate lies below the source, so the room is measured downwards, less
        // the arrow's length; the other directions follow the same pattern.
        case ArrowUp:
            return area.bottom() - source.bottom() - a;
        case ArrowDown:
            return source.top() - a - area.top();
        case ArrowLeft:
            return area.right() - source.right() - a;
        default:
            return source.left() - a - area.left();
        }
    };
    auto need = [&](ArrowDirection d) {
        return (d == ArrowUp || d == ArrowDown) ? size.height() : size.width();
    };
    const unsigned allowed = o.arrowDirections ? o.arrowDirections : unsigned(ArrowAny);
    ArrowDirection side = ArrowUp;
    bool found = false;
    double best = -1e9;
    // The first allowed side that fits wins, in this order; otherwise the one offering the largest
    // share of what it needs. In an area from 8 to 592 with a source from 300 to 340, a 480-point
    // height finds 239 points below and 279 above. If the sides are not allowed, ArrowDown wins
    // with 0.58 over 0.50.
    for (ArrowDirection d : {ArrowUp, ArrowDown, ArrowLeft, ArrowRight}) {
        if (!(allowed & d)) continue;
        if (room(d) >= need(d)) {
            side = d;
            found = true;
            break;
        }
        if (room(d) / need(d) > best) best = room(d) / need(d), side = d;
    }
    QSizeF plate = size;
    // Without a fitting side the plate is cut along the arrow's axis to the room there is, 279
    // points in that example; the other dimension stays.
    if (!found) {
        const double r = std::max(0.0, room(side));
        if (side == ArrowUp || side == ArrowDown)
            plate.setHeight(std::min(plate.height(), r));
        else
            plate.setWidth(std::min(plate.width(), r));
    }
    QRectF rect(QPointF(), plate);
    const auto clampX = [&](double x) {
        // The inner max keeps the range valid for a plate wider than the area, which then starts
        // at the left margin.
        return std::clamp(x, area.left(), std::max(area.left(), area.right() - plate.width()));
    };
    const auto clampY = [&](double y) {
        return std::clamp(y, area.top(), std::max(area.top(), area.bottom() - plate.height()));
    };
    switch (side) {
    case ArrowUp:
        rect.moveTopLeft(QPointF(clampX(source.center().x() - plate.width() / 2), source.bottom() + a));
        break;
    case ArrowDown:
        rect.moveTopLeft(
            QPointF(clampX(source.center().x() - plate.width() / 2), source.top() - a - plate.height()));
        break;
    case ArrowLeft:
        rect.moveTopLeft(QPointF(source.right() + a, clampY(source.center().y() - plate.height() / 2)));
        break;
    default:
        rect.moveTopLeft(
            QPointF(source.left() - a - plate.width(), clampY(source.center().y() - plate.height() / 2)));
        break;
    }
    if (!found && o.canOverlapSourceRect) {
        rect = QRectF(QPointF(), size);
        rect.moveTopLeft(QPointF(clampX(source.center().x() - size.width() / 2),
                                 clampY(source.center().y() - size.height() / 2)));
        plate = size;
    }
    const bool vertical = side == ArrowUp || side == ArrowDown;
    // The source's centre is passed unclamped; place moves the tip as needed to stay on the
    // plate's straight edge.
    pop->place(side, rect, vertical ? source.center().x() : source.center().y());
}

// While something is presented, touches go by the top entry alone. Null, when nothing is, lets
// them through to the views below.
View* PresentationOverlay::hitTest(const QPointF& point) {
    prune();
    ViewController* top = topController();
    if (!top || isHidden() || !isUserInteractionEnabled()) return nullptr;
    View* container = nullptr;
    for (const Entry& e : entries)
        if (e.controller == top) container = e.container;
    if (!container) return nullptr;
    const QPointF local = convertPointTo(point, container);
    if (container->pointInside(local)) {
        View* hit = container->hitTest(local);
        // The container answers for its own empty parts, so a touch on them is not taken for one
        // outside.
        return hit ? hit : container;
    }
    // Outside: a passthrough view takes the touch as usual.
    View* root = superview();
    const auto& pass = top->presentationOptions().passthroughViews;
    if (root && !pass.empty()) {
        // Switched off so that the root's search passes this overlay by; otherwise it would call
        // this method again without end.
        setUserInteractionEnabled(false);
        View* below = root->hitTest(convertPointTo(point, root));
        setUserInteractionEnabled(true);
        for (const auto& p : pass)
            if (below && p && below->isDescendantOf(p)) return below;
    }
    // Claiming the touch for the overlay keeps it from the views below and brings it to
    // touchesBegan, which closes a popover.
    return this;
}

void PresentationOverlay::touchesBegan(const TouchSet&, const TouchEvent&) {
    ViewController* top = topController();
    if (top && top->presentationOptions().style == PresentationStyle::Popover) top->dismiss(true);
}

} // namespace zem::ui
