/*
 * Shows the top of a controller stack in a content area below a bar, and rebuilds the bar from
 * that controller's navigation item. push and pop change the stack first, then the preferred size,
 * and then hand the two controllers to show, which swaps or slides their views. Before the view is
 * loaded just the stack and size change, and loadView later picks up whichever controller is on
 * top. A popped controller stays alive until its slide has ended.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/View.h"

#include <QPainter>

namespace zem::ui {

namespace {

constexpr double kItemMargin = 8; // points

// The bar's separator line at its bottom edge.
class BarView : public View {
public:
    using View::View;
    void draw(QPainter& p, const QRectF&) override {
        p.fillRect(QRectF(0, bounds().height() - 0.5, bounds().width(), 0.5),
                   systemColor(SystemColor::Separator));
    }
    // The background was stored as a resolved colour, so it has to be looked up again when the
    // appearance changes.
    void appearanceDidChange() override { setBackgroundColor(systemColor(SystemColor::Background)); }
};

} // namespace

// A null root is accepted: the stack stays empty, and updateSize, updateBar and loadView each skip
// their work for a missing top controller.
NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
    if (root) {
        addChild(root);
        stack.push_back(root);
    }
    updateSize();
}

void NavigationController::loadView() {
    auto* v = new View(QRectF(0, 0, 320, 480));
    v->setBackgroundColor(systemColor(SystemColor::Background));
    v->setClipsToBounds(true);
    content = new View(QRectF(0, kBarHeight, 320, 480 - kBarHeight));
    content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content->setClipsToBounds(true);
    v->addSubview(content);
    bar = new BarView(QRectF(0, 0, 320, kBarHeight));
    bar->setBackgroundColor(systemColor(SystemColor::Background));
    bar->setAutoresizingMask(FlexibleWidth);
    titleLabel = new Label(QRectF(60, 0, 200, kBarHeight));
    titleLabel->setTextAlignment(Qt::AlignCenter);
    QFont bold = font(QStringLiteral("Helvetica"), 17);
    bold.setBold(true);
    titleLabel->setFont(bold);
    titleLabel->setTextColor(systemColor(SystemColor::Label));
    titleLabel->setAutoresizingMask(FlexibleWidth);
    bar->addSubview(titleLabel);
    v->addSubview(bar);
    setView(v);
    if (ViewController* top = topViewController()) {
        View* tv = top->view();
        tv->setFrame(content->bounds());
        tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        content->addSubview(tv);
    }
    updateBar();
}

// Builds a button for one bar item. Its width is the fitted width plus 8, but at least 44 points:
// a fitted 30 gives 44, a fitted 60 gives 68. The caller sets the position, adds it to the bar and
// records it in itemViews.
Button* NavigationController::makeItem(const BarItem& item, bool left) {
    auto* b = new Button(QRectF(0, 0, 60, kBarHeight));
    const QColor tint = systemColor(SystemColor::Tint);
    QColor pressed = tint;
    pressed.setAlphaF(0.3f);
    b->setTitleColor(tint);
    b->setTitleColor(pressed, StateHighlighted);
    b->setTintColor(tint);
    if (item.kind == BarItem::Kind::Action) {
        b->setImage(Image::named(QStringLiteral("BarActionIcon")));
        b->setAccessibilityLabel(QStringLiteral("Action"));
    } else if (item.kind == BarItem::Kind::Back) {
        b->setImage(Image::named(QStringLiteral("BarBackChevron")));
        b->setTitle(item.text);
        b->setAccessibilityLabel(item.text);
    } else {
        b->setTitle(item.text);
    }
    b->setEnabled(item.enabled);
    if (item.kind == BarItem::Kind::Done) {
        QFont f = font(QStringLiteral("Helvetica"), 17);
        f.setBold(true);
        b->titleLabel()->setFont(f);
    } else {
        b->titleLabel()->setFont(font(QStringLiteral("Helvetica"), 17));
    }
    b->sizeToFit();
    QRectF f = b->frame();
    f.setWidth(std::max(44.0, f.width() + 8));
    f.setHeight(kBarHeight);
    b->setFrame(f);
    b->setAutoresizingMask(left ? FlexibleRightMargin : FlexibleLeftMargin);
    // Copied because the button outlives `item`, which may belong to a list local to updateBar.
    auto handler = item.handler;
    b->addTarget(this, TouchUpInside, [handler](Control*, ControlEvent) {
        if (handler) handler();
    });
    return b;
}

// Replaces the bar's buttons and title with those of the current top controller. It does nothing
// until loadView has made the bar, so it can be called earlier. Call it after the stack has
// changed, since it reads the top two entries.
void NavigationController::updateBar() {
    if (!bar) return;
    for (View* v : itemViews) delete v;
    itemViews.clear();
    ViewController* top = topViewController();
    if (!top) return;
    NavigationItem& item = top->navigationItem();
    titleLabel->setText(item.title.isEmpty() ? top->title() : item.title);
    titleLabel->setHidden(bool(item.titleView));
    if (View* tv = item.titleView.data()) {
        if (tv->superview() != bar) bar->addSubview(tv);
        tv->setCenter(QPointF(bar->bounds().width() / 2, kBarHeight / 2));
        tv->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    }
    // A copy, so that the back item added below does not end up in the controller's own navigation
    // item.
    std::vector<BarItem> left = item.leftItems;
    // The back item appears when there is a controller to return to, the top one has no left items
    // of its own and it does not hide the button.
    if (stack.size() > 1 && left.empty() && !item.hidesBackButton) {
        ViewController* previous = stack[stack.size() - 2];
        const QString back =
            previous->navigationItem().title.isEmpty() ? previous->title() : previous->navigationItem().title;
        BarItem b(back, [this] { pop(true); });
        b.kind = BarItem::Kind::Back;
        left.push_back(b);
    }
    double x = kItemMargin;
    for (const BarItem& i : left) {
        Button* b = makeItem(i, true);
        b->setFrame(QRectF(x, 0, b->frame().width(), kBarHeight));
        x += b->frame().width();
        bar->addSubview(b);
        itemViews.push_back(b);
    }
    // Right items are laid out from the edge inwards, so the first in the list is the outermost.
    double right = bar->bounds().width() - kItemMargin;
    for (const BarItem& i : item.rightItems) {
        Button* b = makeItem(i, false);
        right -= b->frame().width();
        b->setFrame(QRectF(right, 0, b->frame().width(), kBarHeight));
        bar->addSubview(b);
        itemViews.push_back(b);
    }
    // The wider side's inset is used on both sides to keep the title centred on the bar. On a
    // 320-point bar with one 68-point left item and one 44-point right item, the sides take 76 and
    // 52, so the title runs from 76 to 244.
    const double inset = std::max(x, bar->bounds().width() - right);
    titleLabel->setFrame(QRectF(inset, 0, std::max(0.0, bar->bounds().width() - 2 * inset), kBarHeight));
}

void NavigationController::push(ViewController* controller, bool animated) {
    // A controller can be on the stack once; pushing null or one already there is ignored.
    if (!controller || std::find(stack.begin(), stack.end(), controller) != stack.end()) return;
    ViewController* outgoing = topViewController();
    addChild(controller);
    stack.push_back(controller);
    updateSize();
    if (isViewLoaded()) show(controller, outgoing, animated, true);
}

void NavigationController::pop(bool animated) {
    // The root stays: with fewer than two controllers there is nothing to go back to.
    if (stack.size() < 2) return;
    ViewController* outgoing = stack.back();
    stack.pop_back();
    updateSize();
    // A weak pointer, because the controller may be destroyed by someone else before the slide
    // ends and `finish` runs.
    QPointer<ViewController> gone(outgoing);
    auto finish = [gone] {
        if (!gone) return;
        gone->removeFromParent();
        gone->deleteLater();
    };
    if (isViewLoaded())
        show(topViewController(), outgoing, animated, false, finish);
    else
        finish();
}

// Expects the stack to be changed already, as updateBar reads the new top from it. `done` runs at
// once without animation, otherwise after the slide has finished and the outgoing view is out of
// the content area.
void NavigationController::show(ViewController* incoming, ViewController* outgoing, bool animated,
                                bool forward, std::function<void()> done) {
    const QRectF b = content->bounds();
    View* in = incoming->view();
    in->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    const double w = b.width();
    updateBar();
    if (!animated) {
        in->setFrame(b);
        content->addSubview(in);
        if (outgoing && outgoing->isViewLoaded()) outgoing->view()->removeFromSuperview();
        if (done) done();
        return;
    }
    // The covered view moves by a third of the width and the covering one by all of it. At 320
    // points a push brings the new view from 320 to 0 while the old one goes to about -107; a pop
    // runs the same paths backwards.
    in->setFrame(b.translated(forward ? w : -w / 3, 0));
    content->addSubview(in);
    // A popped view must slide away above the view it uncovers, which was just added on top of it.
    if (!forward && outgoing) content->bringSubviewToFront(outgoing->view());
    QPointer<View> out = outgoing && outgoing->isViewLoaded() ? outgoing->view() : nullptr;
    animate(
        kSlideSeconds,
        [in, out, b, w, forward] {
            in->setFrame(b);
            if (out) out->setFrame(b.translated(forward ? -w / 3 : w, 0));
        },
        [out, done](bool) {
            if (out) out->removeFromSuperview();
            if (done) done();
        });
}

void NavigationController::updateSize() {
    ViewController* top = topViewController();
    if (!top) return;
    const QSizeF s = top->preferredContentSize();
    // An empty size is passed on as empty instead of gaining the bar's height, so a container can
    // still see that there is no preference. A 300 by 200 controller gives 300 by 244.
    setPreferredContentSize(s.isEmpty() ? QSizeF() : QSizeF(s.width(), s.height() + kBarHeight));
}

void NavigationController::preferredContentSizeDidChangeForChild(ViewController* child) {
    // A covered controller's change is ignored here; pop reads its size when it becomes the top
    // one.
    if (child == topViewController()) updateSize();
}

} // namespace zem::ui
