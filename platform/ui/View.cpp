/*
 * Implements the view tree: geometry, ownership of subviews, layout, painting with kept pixels,
 * hit testing and event forwarding. A view's place is its bounds, centre and transform; the frame
 * is computed from them. Setters change the stored value, tell AnimationSystem before and after
 * where the property can animate, and invalidate the window area through the host, which is found
 * by walking up to the root. Layout is only marked as pending and runs later, parents before
 * children. The shown... getters give the animated values, while geometry and hit testing use the
 * stored ones.
 */
#include "platform/ui/View.h"

#include "platform/ui/LayerClock.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewHost.h"
#include "platform/ui/ViewPainter.h"
#include "platform/ui/ViewPresentation.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zem::ui {

namespace {

// Raised in the constructor and lowered in the destructor, so liveCount() covers views outside a
// window too.
int gLiveViews = 0;
// One switch for all views; a view that draws in its own layer keeps its pixels regardless.
bool gContentCaching = true;
constexpr double kMaxCachedPixels = 4096.0 * 4096.0; // larger drawings go straight to the window

// The size of the bounds whose bounding box under `t` is `frameSize`: solves
// |a| w + |c| h = W, |b| w + |d| h = H. Null when the transform leaves it open.
std::optional<QSizeF> boundsSizeForFrame(const QTransform& t, const QSizeF& frameSize) {
    const double a = std::abs(t.m11()), b = std::abs(t.m12()), c = std::abs(t.m21()), d = std::abs(t.m22());
    // A quarter turn has a = d = 0 and b = c = 1, so det is -1 and a 100 x 40 frame gives 40 x 100
    // bounds. At 45 degrees all four are equal, det is 0 and many sizes share one frame.
    const double det = a * d - b * c;
    if (std::abs(det) < 1e-9) return std::nullopt;
    const double w = (d * frameSize.width() - c * frameSize.height()) / det;
    const double h = (a * frameSize.height() - b * frameSize.width()) / det;
    // No rectangle has such a bounding box: at 30 degrees a 100 x 10 frame solves to a height of
    // about -83. Tiny negatives from rounding are raised to zero below.
    if (w < -1e-9 || h < -1e-9) return std::nullopt;
    return QSizeF(std::max(0.0, w), std::max(0.0, h));
}

// Drops the perspective terms and keeps the translation, so the result is affine.
QTransform linearPart(const QTransform& t) {
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
}

} // namespace

View::View(const QRectF& frame) {
    ++gLiveViews;
    boundsRect = QRectF(QPointF(0, 0), frame.size());
    centerPoint = frame.center();
}

View::~View() {
    --gLiveViews;
    stopFrameTicks();
    AnimationSystem::removeAll(this, true);
    // Has to run while parentView is still set, because host() finds the window by walking up the
    // parents.
    if (ViewHost* h = host()) h->viewWillDisappear(this);
    if (parentView) {
        auto& siblings = parentView->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parentView->invalidateShown();
    }
    // Subviews are QObject children and go with this view; detach them first so that
    // none of them reaches back into a half-destroyed parent.
    for (View* child : std::vector<View*>(children)) {
        // With no parentView, the child's destructor leaves this view's children list alone.
        // Deleting it also takes it off the QObject child list, so Qt doesn't delete it a second
        // time.
        child->parentView = nullptr;
        delete child;
    }
    children.clear();
}

int View::liveCount() {
    return gLiveViews;
}

// --- Geometry ---

QTransform View::transformToSuperview() const {
    // QTransform products apply the left factor first: the centre of the bounds moves to the
    // origin, the view's transform acts around it, then it moves to centerPoint. With bounds (0,
    // 0, 100, 40) and centre (70, 50), the point (0, 0) lands on (20, 30). Moving the bounds
    // origin therefore shifts the contents, not the view.
    const QPointF bc = boundsRect.center();
    return QTransform::fromTranslate(-bc.x(), -bc.y()) * linearPart(viewTransform) *
           QTransform::fromTranslate(centerPoint.x(), centerPoint.y());
}

QTransform View::transformToWindow() const {
    QTransform t = transformToSuperview();
    for (const View* v = parentView; v; v = v->parentView) t = t * v->transformToSuperview();
    return t;
}

QRectF View::frame() const {
    return transformToSuperview().mapRect(boundsRect);
}

// The bounds origin is kept, so a scrolled view stays scrolled. If the transform doesn't allow a
// size to be solved, the size stays as it is and only the centre moves.
void View::setFrame(const QRectF& f) {
    QSizeF size = f.size();
    if (!viewTransform.isIdentity()) {
        if (auto solved = boundsSizeForFrame(viewTransform, f.size()))
            size = *solved;
        else
            size = boundsRect.size();
    }
    setCenter(f.center());
    setBounds(QRectF(boundsRect.topLeft(), size));
}

void View::setBounds(const QRectF& b) {
    if (b == boundsRect) return;
    AnimationSystem::willChange(this, AnimatedProperty::Bounds);
    // The area is invalidated both before and after the change, since the old place has to be
    // repainted as well as the new one.
    invalidateShown();
    const QSizeF old = boundsRect.size();
    boundsRect = b;
    layerDirty = true;
    AnimationSystem::didChange(this, AnimatedProperty::Bounds);
    invalidateShown();
    // A change of origin alone, as in scrolling, neither resizes the subviews nor asks for layout.
    if (old != b.size()) boundsSizeChanged(old);
}

void View::setCenter(const QPointF& c) {
    if (c == centerPoint) return;
    AnimationSystem::willChange(this, AnimatedProperty::Center);
    invalidateShown();
    // layerDirty stays untouched: moving a view doesn't alter its drawing, so paintSelf can reuse
    // the kept pixels.
    centerPoint = c;
    AnimationSystem::didChange(this, AnimatedProperty::Center);
    invalidateShown();
}

void View::setTransform(const QTransform& t) {
    if (t == viewTransform) return;
    AnimationSystem::willChange(this, AnimatedProperty::Transform);
    invalidateShown();
    viewTransform = t;
    AnimationSystem::didChange(this, AnimatedProperty::Transform);
    invalidateShown();
}

void View::boundsSizeChanged(const QSizeF& old) {
    if (autoresizes) {
        for (View* child : children) child->autoresize(old, boundsRect.size());
    }
    setNeedsLayout();
}

void View::autoresize(const QSizeF& oldSize, const QSizeF& newSize) {
    if (resizingMask == 0) return;
    QRectF f = frame();
    // Each axis: the flexible parts share the change in proportion to their sizes
    // (equally when they are all zero).
    auto share = [](double delta, double lead, double size, double trail, bool fLead, bool fSize, bool fTrail,
                    double& outLead, double& outSize) {
        // Example: the parent grows from 200 to 300 and a child at 50, 100 wide, has both side
        // margins flexible. The total is 50 + 50, so each margin gets 100 * 50 / 100 = 50 and the
        // child moves to 100 with its width unchanged. With nothing flexible on an axis, position
        // and size stay.
        const double total = (fLead ? lead : 0) + (fSize ? size : 0) + (fTrail ? trail : 0);
        const int count = int(fLead) + int(fSize) + int(fTrail);
        auto part = [&](bool flexible, double value) {
            if (!flexible || count == 0) return 0.0;
            return total > 0 ? delta * value / total : delta / count;
        };
        outLead = lead + part(fLead, lead);
        outSize = size + part(fSize, size);
    };
    double x, w, y, h;
    share(newSize.width() - oldSize.width(), f.x(), f.width(), oldSize.width() - f.right(),
          resizingMask & FlexibleLeftMargin, resizingMask & FlexibleWidth, resizingMask & FlexibleRightMargin,
          x, w);
    share(newSize.height() - oldSize.height(), f.y(), f.height(), oldSize.height() - f.bottom(),
          resizingMask & FlexibleTopMargin, resizingMask & FlexibleHeight,
          resizingMask & FlexibleBottomMargin, y, h);
    // A parent that shrinks a lot can push a flexible size below zero, hence the clamp.
    setFrame(QRectF(x, y, std::max(0.0, w), std::max(0.0, h)));
}

// --- Tree ---

void View::addSubview(View* view) {
    insertSubview(view, int(children.size()));
}

// Null, the view itself and any ancestor are refused; an ancestor would close a loop that the
// walks up parentView never leave. A view that already belongs here is only reordered, without
// detaching or host callbacks, and the index then counts the list without it.
void View::insertSubview(View* view, int index) {
    if (!view || view == this || isDescendantOf(view)) return;
    if (view->parentView == this) {
        auto it = std::find(children.begin(), children.end(), view);
        children.erase(it);
        index = std::clamp(index, 0, int(children.size()));
        children.insert(children.begin() + index, view);
        view->invalidateShown();
        return;
    }
    ViewHost* oldHost = view->host();
    if (view->parentView) view->detach();
    view->attachTo(this, index);
    ViewHost* newHost = host();
    // Told only after the view is attached, and only if the window differs; a move between parents
    // in one window isn't reported.
    if (oldHost != newHost) view->hostChanged(oldHost, newHost);
}

void View::insertSubviewAbove(View* view, View* sibling) {
    auto it = std::find(children.begin(), children.end(), sibling);
    // An unknown sibling puts the view in front of all others; insertSubviewBelow puts it behind
    // them.
    if (it == children.end()) return addSubview(view);
    int index = int(it - children.begin()) + 1;
    if (view && view->parentView == this) {
        auto own = std::find(children.begin(), children.end(), view);
        // insertSubview takes the view out before inserting, which shifts later positions down. In
        // [A, B, C], placing A above B gives 2, corrected to 1, and the result is [B, A, C].
        if (own < it) --index;
    }
    insertSubview(view, index);
}

void View::insertSubviewBelow(View* view, View* sibling) {
    auto it = std::find(children.begin(), children.end(), sibling);
    if (it == children.end()) return insertSubview(view, 0);
    int index = int(it - children.begin());
    if (view && view->parentView == this) {
        auto own = std::find(children.begin(), children.end(), view);
        if (own < it) --index;
    }
    insertSubview(view, index);
}

void View::attachTo(View* parent, int index) {
    parentView = parent;
    // The QObject parent follows parentView, so the superview owns the view and deletes it with
    // itself.
    setParent(parent);
    index = std::clamp(index, 0, int(parent->children.size()));
    parent->children.insert(parent->children.begin() + index, this);
    invalidateShown();
    setNeedsLayout();
}

// Leaves the view without a QObject parent, so whoever removed it has to keep or delete it. The
// old area is invalidated first, as the host can't be reached once parentView is null.
void View::detach() {
    invalidateShown();
    auto& siblings = parentView->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parentView = nullptr;
    setParent(nullptr);
}

void View::removeFromSuperview() {
    if (!parentView) return;
    ViewHost* oldHost = host();
    // The host is told while the view is still in its tree; the subtree's own host callbacks come
    // last, after the detach.
    if (oldHost) oldHost->viewWillDisappear(this);
    // A removed view's animations, and those of its subviews, end without callbacks.
    std::vector<View*> stack{this};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        AnimationSystem::removeAll(v, true);
        stack.insert(stack.end(), v->children.begin(), v->children.end());
    }
    detach();
    if (oldHost) hostChanged(oldHost, nullptr);
}

void View::bringSubviewToFront(View* view) {
    if (view && view->parentView == this) insertSubview(view, int(children.size()));
}

void View::sendSubviewToBack(View* view) {
    if (view && view->parentView == this) insertSubview(view, 0);
}

bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->parentView)
        if (v == ancestor) return true;
    return false;
}

// Depth first from this view itself, subviews from back to front; the first match wins.
View* View::viewWithTag(int t) {
    if (tagValue == t) return this;
    for (View* child : children)
        if (View* found = child->viewWithTag(t)) return found;
    return nullptr;
}

View* View::rootView() {
    View* v = this;
    while (v->parentView) v = v->parentView;
    return v;
}

ViewHost* View::host() const {
    const View* v = this;
    while (v->parentView) v = v->parentView;
    return v->rootHost;
}

void View::hostChanged(ViewHost* oldHost, ViewHost* newHost) {
    std::vector<View*> stack{this};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        // A view is told before its controller, and both before the views below them.
        v->didMoveToHost();
        if (v->controllerOf) v->controllerOf->viewHostChanged(oldHost, newHost);
        stack.insert(stack.end(), v->children.begin(), v->children.end());
    }
}

// --- Appearance ---

void View::setHidden(bool hidden) {
    if (hidden == hiddenFlag) return;
    if (hidden) {
        if (ViewHost* h = host()) h->viewWillDisappear(this);
    }
    // invalidateShown does nothing for a hidden view, so only one of the two calls takes effect:
    // this one when hiding, the one after the assignment when showing.
    invalidateShown();
    hiddenFlag = hidden;
    invalidateShown();
}

void View::setAlpha(double a) {
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    a = std::clamp(a, 0.0, 1.0);
    if (a == alphaValue) return;
    AnimationSystem::willChange(this, AnimatedProperty::Alpha);
    alphaValue = a;
    AnimationSystem::didChange(this, AnimatedProperty::Alpha);
    invalidateShown();
}

void View::setBackgroundColor(const QColor& color) {
    if (color == background) return;
    AnimationSystem::willChange(this, AnimatedProperty::Background);
    background = color;
    AnimationSystem::didChange(this, AnimatedProperty::Background);
    invalidateShown();
}

void View::setClipsToBounds(bool c) {
    if (c == clips) return;
    clips = c;
    invalidateShown();
}

void View::setCornerRadius(double r) {
    if (r == corner) return;
    corner = r;
    invalidateShown();
}

void View::setBorderWidth(double w) {
    if (w == borderW) return;
    borderW = w;
    invalidateShown();
}

void View::setBorderColor(const QColor& color) {
    if (color == borderC) return;
    borderC = color;
    invalidateShown();
}

void View::setShadow(const QColor& color, double opacity, const QPointF& offset, double radius) {
    // Offset and radius move the shadow's edges, so both the old and the new extent need a
    // repaint.
    invalidateShown();
    shadowColor = color;
    shadowAlpha = std::clamp(opacity, 0.0, 1.0);
    shadowOffset = offset;
    shadowRadius = std::max(0.0, radius);
    invalidateShown();
}

// --- Layout ---

void View::setNeedsLayout() {
    layoutPending = true;
    if (ViewHost* h = host()) h->scheduleLayout();
}

void View::layoutIfNeeded() {
    if (layoutPending) {
        // Cleared before the callbacks, so a setNeedsLayout made during layout stays pending for
        // another pass instead of being lost.
        layoutPending = false;
        if (controllerOf) controllerOf->viewWillLayoutSubviews();
        layoutSubviews();
        if (controllerOf) controllerOf->viewDidLayoutSubviews();
    }
    // Subviews are visited even if this view had nothing pending. The index and the fresh size
    // check tolerate a layout that adds or removes subviews, where an iterator could dangle.
    for (size_t i = 0; i < children.size(); ++i) children[i]->layoutIfNeeded();
}

QSizeF View::sizeThatFits(const QSizeF&) const {
    return boundsRect.size();
}

void View::sizeToFit() {
    // The base sizeThatFits returns the present size, so this has an effect only in classes that
    // override it. The frame's top left corner is kept as the anchor.
    const QSizeF size = sizeThatFits(boundsRect.size());
    const QRectF f = frame();
    setFrame(QRectF(f.topLeft(), size));
}

// --- Drawing ---

void View::draw(QPainter&, const QRectF&) {
    // paintSelf reads this flag to mark the contents as empty and skip the view from then on. An
    // override must not call the base version, or its drawing would be taken for empty too.
    baseDrawCalled = true; // the view has no drawing of its own
}

void View::setNeedsDisplay() {
    layerDirty = true;
    if (ViewHost* h = host()) {
        if (!hiddenFlag) h->invalidate(transformToWindow().mapRect(boundsRect));
    }
}

void View::setNeedsDisplay(const QRectF& rect) {
    // The rectangle limits only the window area to repaint; kept pixels are marked stale as a
    // whole.
    layerDirty = true;
    if (ViewHost* h = host()) {
        if (!hiddenFlag) h->invalidate(transformToWindow().mapRect(rect.intersected(boundsRect)));
    }
}

void View::setDrawsInOwnLayer(bool own) {
    if (own == ownLayer) return;
    ownLayer = own;
    layerImage.reset();
    layerDirty = true;
    invalidateShown();
}

void View::setContentCaching(bool on) {
    gContentCaching = on;
}

bool View::contentCaching() {
    return gContentCaching;
}

// Takes one of three paths: copy pixels kept on the device grid, draw directly into the window, or
// draw an own layer's image through the transform. layerDirty, layerImage, layerTransform and
// layerScale carry the state from one paint to the next.
void View::paintSelf(QPainter& painter, const QRectF& dirty) {
    if (contentEmpty && !layerDirty) return;
    const QTransform device = painter.deviceTransform(); // view coordinates to device pixels
    // True for moves and positive scaling only; a rotated or mirrored view can't be copied pixel
    // for pixel.
    const bool aligned = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    const QRectF area = device.mapRect(boundsRect);
    const bool fits = area.width() * area.height() <= kMaxCachedPixels;
    // Contents that changed since the last paint are drawn straight into the window and
    // kept as pixels once they hold still; own layers are always kept.
    const bool cached = fits && (ownLayer || (gContentCaching && !gPaintingShadow && !layerDirty));

    // Edges from 10.4 to 30.6 cover the pixels 10 to 30, so the image is 21 wide; the -1 is there
    // because QRect's corner points are inclusive. The 1e-6 slack keeps rounding noise from adding
    // a row or column.
    if (cached && aligned) {
        // Pixels on the device grid: whole pixels around the view, the fraction kept in the drawing.
        const QRect pixels(
            QPoint(int(std::floor(area.left() + 1e-6)), int(std::floor(area.top() + 1e-6))),
            QPoint(int(std::ceil(area.right() - 1e-6)) - 1, int(std::ceil(area.bottom() - 1e-6)) - 1));
        if (pixels.isEmpty()) return;
        const QTransform toImage = device * QTransform::fromTranslate(-pixels.left(), -pixels.top());
        // toImage holds only the offset within a pixel, so a move by whole pixels reuses the image
        // while a move by half a pixel redraws it. A non-zero layerScale marks an image made by
        // the transformed path below, which doesn't fit here.
        const bool same = layerImage && layerImage->size() == pixels.size() && !layerScale &&
                          std::abs(toImage.m11() - layerTransform.m11()) < 1e-9 &&
                          std::abs(toImage.m22() - layerTransform.m22()) < 1e-9 &&
                          std::abs(toImage.dx() - layerTransform.dx()) < 1e-4 &&
                          std::abs(toImage.dy() - layerTransform.dy()) < 1e-4;
        if (!same || layerDirty) {
            if (!layerImage || layerImage->size() != pixels.size())
                layerImage = std::make_unique<QImage>(pixels.size(), QImage::Format_ARGB32_Premultiplied);
            layerImage->fill(Qt::transparent);
            QPainter layer(layerImage.get());
            layer.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                 QPainter::SmoothPixmapTransform);
            layer.setTransform(toImage);
            baseDrawCalled = false;
            // Draws the whole bounds rather than just the dirty part, since later paints may show
            // any area of the image.
            draw(layer, boundsRect);
            layer.end();
            layerTransform = toImage;
            layerScale = 0;
            layerDirty = false;
            // An own layer is never marked as empty, so it keeps its image even if draw() painted
            // nothing.
            contentEmpty = baseDrawCalled && !ownLayer;
            if (contentEmpty) {
                layerImage.reset();
                return;
            }
        }
        // A one-to-one copy onto the device grid.
        painter.save();
        const double ratio = painter.device()->devicePixelRatioF();
        // Cancels the device pixel ratio: at ratio 2, pixel 21 becomes 10.5 logical units, which
        // land on device pixel 21 again.
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(QPointF(pixels.topLeft()), *layerImage);
        painter.restore();
        return;
    }

    if (!ownLayer) {
        painter.save();
        painter.setClipRect(boundsRect, Qt::IntersectClip); // as the kept pixels are
        baseDrawCalled = false;
        draw(painter, dirty);
        painter.restore();
        // A shadow pass leaves the state alone; otherwise it would clear layerDirty before the
        // normal paint had seen the change.
        if (!gPaintingShadow) {
            contentEmpty = baseDrawCalled;
            layerDirty = false;
            layerImage.reset();
        }
        return;
    }
    // An own layer under rotation: made at the pixel scale, drawn transformed.
    const double scale = transformScale(device);
    const QSize size(int(std::ceil(boundsRect.width() * scale - 1e-6)),
                     int(std::ceil(boundsRect.height() * scale - 1e-6)));
    if (size.isEmpty()) return;
    // The aligned path stores a layerScale of 0, so an image left over from it is remade here.
    if (!layerImage || layerDirty || std::abs(scale - layerScale) > 1e-6 || layerImage->size() != size) {
        layerImage = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        layerImage->fill(Qt::transparent);
        QPainter layer(layerImage.get());
        layer.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
        layer.scale(scale, scale);
        layer.translate(-boundsRect.topLeft());
        draw(layer, boundsRect);
        layer.end();
        layerScale = scale;
        layerDirty = false;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The size was rounded up to whole pixels, so the target is computed back from it. At scale
    // 1.5 a width of 50.2 gives 76 pixels, drawn about 50.67 wide; using the bounds would squeeze
    // the image.
    painter.drawImage(QRectF(boundsRect.topLeft(), QSizeF(size.width() / scale, size.height() / scale)),
                      *layerImage);
    painter.restore();
}

void View::invalidateShown() {
    ViewHost* h = host();
    if (!h) return;
    // One hidden ancestor is enough to keep the view off the window, so there is nothing to
    // repaint.
    for (const View* v = this; v; v = v->parentView)
        if (v->hiddenFlag) return;
    h->invalidateTree(this);
}

// --- Hit testing and coordinates ---

View* View::hitTest(const QPointF& point) {
    if (hiddenFlag || !interaction || alphaValue < 0.01) return nullptr;
    // Tested before the subviews, so a subview can't be hit where it reaches outside its parent,
    // even if it is drawn there.
    if (!pointInside(point)) return nullptr;
    // Later children lie in front, so the search runs backwards and the topmost hit wins. The view
    // itself is the answer when no subview takes the point.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        View* child = *it;
        const QPointF local = child->transformToSuperview().inverted().map(point);
        if (View* hit = child->hitTest(local)) return hit;
    }
    return this;
}

bool View::pointInside(const QPointF& point) const {
    return boundsRect.contains(point);
}

// Conversions go through window coordinates, so both views must be in the same tree for the result
// to make sense.
QPointF View::convertPointTo(const QPointF& point, const View* view) const {
    const QPointF window = transformToWindow().map(point);
    return view ? view->transformToWindow().inverted().map(window) : window;
}

QPointF View::convertPointFrom(const QPointF& point, const View* view) const {
    const QPointF window = view ? view->transformToWindow().map(point) : point;
    return transformToWindow().inverted().map(window);
}

QRectF View::convertRectTo(const QRectF& rect, const View* view) const {
    QTransform t = transformToWindow();
    if (view) t = t * view->transformToWindow().inverted();
    // Under rotation this is the bounding box of the turned rectangle, not the rectangle itself.
    return t.mapRect(rect);
}

// --- Touches ---

void View::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // By default an event climbs until an override handles it. The touches are passed on
    // unchanged, so Touch::view() still names the view that was hit at first.
    if (parentView) parentView->touchesBegan(touches, event);
}

void View::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (parentView) parentView->touchesMoved(touches, event);
}

void View::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (parentView) parentView->touchesEnded(touches, event);
}

void View::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (parentView) parentView->touchesCancelled(touches, event);
}

void View::secondaryClick(const QPointF& point) {
    // The point is in this view's coordinates and is converted at each step up; wheel input
    // carries a window point and needs no conversion.
    if (parentView) parentView->secondaryClick(convertPointTo(point, parentView));
}

void View::wheel(const WheelInput& input) {
    if (parentView) parentView->wheel(input);
}

// --- Gesture recognisers ---

void View::addGestureRecognizer(GestureRecognizer* recognizer) {
    if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end())
        recognizers.push_back(recognizer);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    std::erase(recognizers, recognizer);
}

// --- Frame ticks ---

void View::startFrameTicks() {
    // A non-zero id means the ticks are running, so a second start doesn't register twice. The
    // destructor stops them, as the callback captures this view.
    if (frameObserver) return;
    frameObserver = LayerClock::instance().addFrameObserver(this, [this](double t) { frameTick(t); });
}

void View::stopFrameTicks() {
    if (!frameObserver) return;
    LayerClock::instance().removeFrameObserver(frameObserver);
    frameObserver = 0;
}

// --- Presentation ---

ViewPresentation& View::presentationForAnimation() {
    // Made on first use. Until then shown is null and the shown... getters return the stored
    // values without asking AnimationSystem.
    if (!shown) shown = std::make_unique<ViewPresentation>();
    return *shown;
}

QPointF View::shownCenter() const {
    return shown ? AnimationSystem::shownValue(this, AnimatedProperty::Center).point : centerPoint;
}

QRectF View::shownBounds() const {
    return shown ? AnimationSystem::shownValue(this, AnimatedProperty::Bounds).rect : boundsRect;
}

double View::shownAlpha() const {
    return shown ? AnimationSystem::shownValue(this, AnimatedProperty::Alpha).number : alphaValue;
}

QTransform View::shownTransform() const {
    return shown ? AnimationSystem::shownValue(this, AnimatedProperty::Transform).transform : viewTransform;
}

QColor View::shownBackgroundColor() const {
    return shown ? AnimationSystem::shownValue(this, AnimatedProperty::Background).colour : background;
}

bool View::isAnimating() const {
    // The presentation object can exist without holding an animation, so its presence alone isn't
    // enough.
    return shown && !shown->empty();
}

void View::removeAllAnimations() {
    AnimationSystem::removeAll(this, true);
}

} // namespace zem::ui
