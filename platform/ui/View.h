// A node of the retained view tree: a rectangle in points with its own coordinate
// system (bounds), placed in its superview by centre and transform, drawn with
// QPainter, laid out, hit-tested and sent touches. Subclasses override draw,
// layoutSubviews, hitTest/pointInside and the touch handlers. A view is a QObject
// parented to its superview; a removed view belongs to whoever removed it, and
// QPointer<View> is the weak reference. Main thread.
#pragma once

#include "platform/ui/Geometry.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

class QPainter;
class QImage;

namespace zem::ui {

class Touch;
class TouchEvent;
class ViewHost;
class GestureRecognizer;
class ViewController;
struct ViewPresentation;
struct WheelInput;
using TouchSet = std::vector<Touch*>;

enum class AccessibilityTrait : unsigned {
    None = 0,
    Button = 1,
    StaticText = 2,
    Image = 4,
    Selected = 8,
    Adjustable = 16,
    NotEnabled = 32,
    UpdatesFrequently = 64,
};

class View : public QObject {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = QRectF());
    ~View() override;

    // --- Geometry (points) ---
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return boundsRect; }
    void setBounds(const QRectF& bounds);
    QPointF center() const { return centerPoint; }
    void setCenter(const QPointF& center);
    // Applied about the centre; scale and rotation.
    QTransform transform() const { return viewTransform; }
    void setTransform(const QTransform& transform);

    // --- Tree ---
    View* superview() const { return parentView; }
    const std::vector<View*>& subviews() const { return children; }
    void addSubview(View* view);
    void insertSubview(View* view, int index);
    void insertSubviewAbove(View* view, View* sibling);
    void insertSubviewBelow(View* view, View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    bool isDescendantOf(const View* ancestor) const;
    View* viewWithTag(int tag); // this view or a descendant, depth first
    ViewHost* host() const;     // the host showing the tree, if any
    View* rootView();

    // --- Appearance ---
    bool isHidden() const { return hiddenFlag; }
    void setHidden(bool hidden);
    double alpha() const { return alphaValue; }
    void setAlpha(double alpha);
    QColor backgroundColor() const { return background; }
    void setBackgroundColor(const QColor& color);
    bool clipsToBounds() const { return clips; }
    void setClipsToBounds(bool clips);
    double cornerRadius() const { return corner; } // points
    void setCornerRadius(double radius);
    double borderWidth() const { return borderW; } // points
    void setBorderWidth(double width);
    QColor borderColor() const { return borderC; }
    void setBorderColor(const QColor& color);
    // A shadow cast by the view's drawing (background, contents and subviews):
    // its alpha blurred by `radius`, tinted and moved by `offset`. Opacity 0 is none.
    void setShadow(const QColor& color, double opacity, const QPointF& offset, double radius);
    double shadowOpacity() const { return shadowAlpha; }
    double shadowRadiusValue() const { return shadowRadius; }  // points
    QPointF shadowOffsetValue() const { return shadowOffset; } // points
    QColor shadowColour() const { return shadowColor; }
    int tag() const { return tagValue; }
    void setTag(int tag) { tagValue = tag; }

    // --- Interaction ---
    bool isUserInteractionEnabled() const { return interaction; }
    void setUserInteractionEnabled(bool enabled) { interaction = enabled; }
    bool isMultipleTouchEnabled() const { return multiTouch; }
    void setMultipleTouchEnabled(bool enabled) { multiTouch = enabled; }

    // --- Layout ---
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return layoutPending; }
    virtual void layoutSubviews() {}
    unsigned autoresizingMask() const { return resizingMask; }
    void setAutoresizingMask(unsigned mask) { resizingMask = mask; }
    bool autoresizesSubviews() const { return autoresizes; }
    void setAutoresizesSubviews(bool on) { autoresizes = on; }
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    EdgeInsets safeAreaInsets() const { return EdgeInsets{}; }
    virtual void safeAreaInsetsDidChange() {}

    // --- Drawing ---
    // In the view's own coordinates (bounds); `dirty` is the part to be repainted. The
    // base draws nothing and marks the view as having no drawing of its own, which is
    // then skipped until setNeedsDisplay: an override must not call it.
    virtual void draw(QPainter& painter, const QRectF& dirty);
    void setNeedsDisplay();
    void setNeedsDisplay(const QRectF& rect);
    // The drawing goes into a transparent image of the view's own, so that the
    // clear blend mode erases only the view's pixels.
    void setDrawsInOwnLayer(bool own);
    bool drawsInOwnLayer() const { return ownLayer; }
    // Drawn contents are kept as pixels at the scale and pixel phase shown and redrawn
    // only after setNeedsDisplay or a change of size, scale or phase (as a backing
    // layer does); then they are clipped to the bounds. On by default; off for all
    // views draws straight into the window each time.
    static void setContentCaching(bool on);
    static bool contentCaching();

    // --- Hit testing and coordinates ---
    // The deepest interactive view under `point` (in this view's coordinates), or
    // nullptr. Front-most subviews first; when an override answers nothing for a
    // point inside it, the views behind it are searched.
    virtual View* hitTest(const QPointF& point);
    virtual bool pointInside(const QPointF& point) const;
    QPointF convertPointTo(const QPointF& point, const View* view) const;   // nullptr: the window
    QPointF convertPointFrom(const QPointF& point, const View* view) const; // nullptr: the window
    QRectF convertRectTo(const QRectF& rect, const View* view) const;       // bounding rectangle
    QTransform transformToWindow() const; // this view's coordinates to window points
    QTransform transformToSuperview() const;

    // --- Touches (default: passed to the superview) ---
    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);
    // A right press at `point` (this view's coordinates); default: to the superview.
    virtual void secondaryClick(const QPointF& point);
    virtual void wheel(const WheelInput& input);

    // --- Gesture recognisers (owned by the view) ---
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<GestureRecognizer*>& gestureRecognizers() const { return recognizers; }

    // --- Frame ticks ---
    void startFrameTicks();
    void stopFrameTicks();
    bool receivesFrameTicks() const { return frameObserver != 0; }
    virtual void frameTick(double seconds) { (void)seconds; }

    // --- Appearance changes (dark mode): sent down the tree by the host ---
    virtual void appearanceDidChange() {}
    // Called after this view was added to or removed from a host's tree.
    virtual void didMoveToHost() {}

    // --- Accessibility ---
    // Labels and buttons answer their text when none is set.
    virtual QString accessibilityLabel() const { return axLabel; }
    void setAccessibilityLabel(const QString& label) { axLabel = label; }
    bool isAccessibilityElement() const { return axElement; }
    void setIsAccessibilityElement(bool element) { axElement = element; }
    unsigned accessibilityTraits() const { return axTraits; }
    void setAccessibilityTraits(unsigned traits) { axTraits = traits; }
    void setAccessibilityLanguage(const QString&) {} // dropped: one language throughout

    // --- What is on screen while animations run ---
    QPointF shownCenter() const;
    QRectF shownBounds() const;
    double shownAlpha() const;
    QTransform shownTransform() const;
    QColor shownBackgroundColor() const;
    bool isAnimating() const;
    void removeAllAnimations(); // ends them without callbacks
    ViewPresentation* presentationIfAny() const { return shown.get(); }
    ViewPresentation& presentationForAnimation();
    // Repaints where the view and its subviews are shown.
    void invalidateShown();

    // How many views exist (the harness checks that tests leave none behind).
    static int liveCount();

    // The controller whose view this is, if any (set by ViewController).
    ViewController* viewController() const { return controllerOf; }

protected:
    void paintSelf(QPainter& painter, const QRectF& dirty); // contents (own layer or draw)

private:
    friend class ViewHost;
    friend class ViewPainter;
    friend struct AnimationSystem;
    friend class ViewController;

    void attachTo(View* parent, int index);
    void detach();
    void boundsSizeChanged(const QSizeF& old);
    void autoresize(const QSizeF& oldSize, const QSizeF& newSize);
    void hostChanged(ViewHost* oldHost, ViewHost* newHost);

    View* parentView = nullptr;
    std::vector<View*> children;
    QRectF boundsRect;
    QPointF centerPoint;
    QTransform viewTransform;
    bool hiddenFlag = false;
    double alphaValue = 1.0;
    QColor background = Qt::transparent;
    bool clips = false;
    double corner = 0;
    double borderW = 0;
    QColor borderC = Qt::black;
    QColor shadowColor = Qt::black;
    double shadowAlpha = 0;
    QPointF shadowOffset{0, -3};
    double shadowRadius = 3;
    int tagValue = 0;
    bool interaction = true;
    bool multiTouch = false;
    bool layoutPending = true;
    unsigned resizingMask = 0;
    bool autoresizes = true;
    bool ownLayer = false;
    int frameObserver = 0;
    ViewHost* rootHost = nullptr; // set on a host's root view only
    QString axLabel;
    bool axElement = false;
    unsigned axTraits = 0;
    // The drawing's cached pixels: device pixels of `layerDevice`, drawn through `layerTransform`.
    std::unique_ptr<QImage> layerImage;
    QTransform layerTransform; // view coordinates to the image's pixels when it was made
    double layerScale = 0;     // own layers drawn unaligned: pixels per point
    bool layerDirty = true;
    bool contentEmpty = false;   // draw() is View's own: nothing to draw until told
    bool baseDrawCalled = false; // set by View::draw
    std::unique_ptr<ViewPresentation> shown;
    std::vector<GestureRecognizer*> recognizers;
    ViewController* controllerOf = nullptr;
};

} // namespace zem::ui
