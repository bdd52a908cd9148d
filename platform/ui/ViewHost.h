// The QWidget that shows a tree of views: one per window (its content), with a
// root view filling it. A point is a Qt device-independent pixel; the host paints
// the dirty regions with QPainter at the device pixel ratio, turns Qt's touch,
// mouse, wheel and key input into the view layer's and binds each touch at
// touch-down to the view hit. Scaling the design surface into the window is the
// root view's transform, set by its owner. Main thread.
#pragma once

#include "platform/ui/Touch.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QImage;
class QKeyEvent;

namespace zem::ui {

class View;
class GestureRecognizer;
class ViewController;
class PresentationOverlay;
class Alert;

class ViewHost : public QWidget {
    Q_OBJECT
public:
    explicit ViewHost(QWidget* parent = nullptr);
    ~ViewHost() override;

    // Every host alive, in creation order.
    static const std::vector<ViewHost*>& hosts();

    View* rootView() const { return root; }
    // Resizes the window (points) and at once the root view, its autoresizing and layout.
    void setWindowSize(const QSize& size);

    // Paints the tree (or `view` alone, from its bounds' origin) into `image` at the
    // image's device pixel ratio, after pending layout.
    void render(QImage& image, View* view = nullptr);
    // Repaints into `image` (a copy of the last full render) only what was invalidated
    // since, as a window repaint does; returns the region painted (window points).
    QRegion renderDirty(QImage& image);
    // Runs pending layouts now.
    void layoutTree();
    // Posted events, layouts and animations run to their end, then one frame passes
    // (tests and screenshots, on a manual clock).
    void settle();

    // Input from Qt or synthetic: one batch of touches that happened together.
    void dispatchTouches(const std::vector<TouchInput>& inputs);
    void dispatchTouch(int id, TouchPhase phase, const QPointF& windowPoint, double time);
    void dispatchSecondaryClick(const QPointF& windowPoint);
    void dispatchWheel(const WheelInput& input);
    // Cancels every touch (deactivation, hiding, a modal dialog, Qt's cancel).
    void cancelAllTouches();
    // The view holding touch `id`, if any.
    View* viewHoldingTouch(int id) const;
    int activeTouchCount() const;

    // Key input goes to the handlers in the order added until one answers true;
    // nothing after `receiver` (may be null) is destroyed.
    int addKeyHandler(QObject* receiver, std::function<bool(QKeyEvent*)> handler);
    void removeKeyHandler(int id);

    // --- View controllers and presentations (ViewHostControllers.cpp) ---
    // The controller whose view fills the host; the host owns it.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;
    // The end of the root controller's presentation chain (the root without one).
    ViewController* topPresentedController() const;
    // Presentations are laid out in this view's coordinates (default: the root view).
    void setPresentationSurface(View* surface);
    View* presentationSurface() const;
    PresentationOverlay* presentationOverlay(); // made on first use
    // The alert open over this host, if any.
    Alert* openAlert() const;

    // --- Called by the views ---
    void invalidate(const QRectF& windowRect);
    void invalidateTree(View* view);
    void scheduleLayout();
    void viewWillDisappear(View* view);
    void recognizerBegan(GestureRecognizer* recognizer);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TouchRecord {
        std::unique_ptr<Touch> touch;
        QPointer<View> target;
        std::vector<QPointer<GestureRecognizer>> recognizers;
        bool viewCancelled = false; // a recogniser took it over
        bool dropped = false;       // landed on a single-touch view already touched
    };
    struct KeyHandler {
        int id;
        QObject* raw; // null: no lifetime check
        QPointer<QObject> receiver;
        std::function<bool(QKeyEvent*)> handler;
    };
    void updateRootFrame(const QSizeF& size);
    void paintInto(QPainter& painter, const QRectF& dirty);
    void deliver(TouchPhase phase, const std::vector<std::shared_ptr<TouchRecord>>& records,
                 TouchEvent& event);
    void cancelRecords(const std::vector<int>& ids);
    TouchEvent makeEvent(double stamp) const;
    bool handleKey(QKeyEvent* event);

    View* root = nullptr;
    QPointer<ViewController> rootController;
    QPointer<View> surfaceView;
    QPointer<PresentationOverlay> overlay;
    std::map<int, std::shared_ptr<TouchRecord>> active;
    std::vector<KeyHandler> keyHandlers;
    int nextKeyHandler = 1;
    bool layoutQueued = false;
    bool layoutRequested = true; // some view asked for layout since the last pass
    QRegion pendingDirty;        // window points, for renderDirty
};

} // namespace zem::ui
