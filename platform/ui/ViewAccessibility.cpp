/*
 * Presents a view tree to Qt's accessibility as a flat, two-level structure: one element for the
 * host and, directly under it, a leaf for each visible view flagged as an element. Once the
 * factory is installed, Qt calls it with a QObject and gets the matching wrapper, and the wrappers
 * reach each other by asking Qt for the interface of a host or view. The host's list is collected
 * from the live tree on every query, so nothing has to be told when views change, but an index
 * holds only while the tree stays the same.
 */
#include "platform/ui/ViewAccessibility.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewHost.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace zem::ui {

namespace {

// Hiding a view hides its whole subtree, so the superviews are checked too. Each level's alpha is
// tested by itself, not multiplied: a view at 1.0 inside one at 0.005 counts as hidden.
bool hiddenInTree(const View* v) {
    for (; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return true;
    return false;
}

// The shown accessibility elements under the root, front-most last; an element's
// subviews are part of it.
std::vector<View*> elementsOf(ViewHost* host) {
    std::vector<View*> found;
    if (!host || !host->rootView()) return found;
    std::vector<View*> stack{host->rootView()};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        if (v->isHidden() || v->alpha() < 0.01) continue;
        if (v->isAccessibilityElement()) {
            found.push_back(v);
            continue;
        }
        // Pushed in reverse so that the first subview is popped first: for subviews A, B the stack
        // gets B, then A, and A's subtree is listed before B. This gives the back-to-front order
        // that childAt relies on.
        for (auto it = v->subviews().rbegin(); it != v->subviews().rend(); ++it) stack.push_back(*it);
    }
    return found;
}

class ViewElement : public QAccessibleInterface {
public:
    explicit ViewElement(View* view) : view(view) {}
    bool isValid() const override { return view && !hiddenInTree(view); }
    QObject* object() const override { return view.data(); }
    QWindow* window() const override {
        ViewHost* h = view ? view->host() : nullptr;
        return h ? h->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        ViewHost* h = view ? view->host() : nullptr;
        return h ? QAccessible::queryAccessibleInterface(h) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return view && t == QAccessible::Name ? view->accessibilityLabel() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        ViewHost* h = view ? view->host() : nullptr;
        if (!h) return QRect();
        // Rounded outwards to whole units: a span from 10.4 to 20.2 becomes 10 to 21, width 11.
        // Only the corner is then mapped to the screen; the size is kept.
        const QRect local = view->convertRectTo(view->bounds(), nullptr).toAlignedRect();
        return QRect(h->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        const unsigned traits = view ? view->accessibilityTraits() : 0;
        // The first match wins, so traits 5 (Button and Image) report a button.
        if (traits & unsigned(AccessibilityTrait::Button)) return QAccessible::Button;
        if (traits & unsigned(AccessibilityTrait::Adjustable)) return QAccessible::Slider;
        if (traits & unsigned(AccessibilityTrait::Image)) return QAccessible::Graphic;
        return QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!view) return s;
        const unsigned traits = view->accessibilityTraits();
        const auto* control = qobject_cast<const Control*>(view.data());
        s.disabled =
            (traits & unsigned(AccessibilityTrait::NotEnabled)) || (control && !control->isEnabled());
        s.selected = (traits & unsigned(AccessibilityTrait::Selected)) || (control && control->isSelected());
        s.pressed = control && control->isHighlighted();
        return s;
    }

private:
    // Becomes null when the view is destroyed, while Qt may still hold this interface; hence the
    // null checks in the methods above.
    QPointer<View> view;
};

class HostElement : public QAccessibleWidget {
public:
    explicit HostElement(ViewHost* host) : QAccessibleWidget(host, QAccessible::Client), host(host) {}
    int childCount() const override { return int(elementsOf(host).size()); }
    QAccessibleInterface* child(int index) const override {
        const auto elements = elementsOf(host);
        if (index < 0 || index >= int(elements.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(elements[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto elements = elementsOf(host);
        // Compared by the underlying object, not by interface pointer.
        for (size_t i = 0; i < elements.size(); ++i)
            if (child && child->object() == elements[i]) return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const auto elements = elementsOf(host);
        // Back to front in the list means front-most first, so the topmost of overlapping elements
        // answers.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(*it);
            if (element && element->rect().contains(x, y)) return element;
        }
        return nullptr;
    }

private:
    QPointer<ViewHost> host;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* host = qobject_cast<ViewHost*>(object)) return new HostElement(host);
    if (auto* view = qobject_cast<View*>(object); view && view->isAccessibilityElement())
        return new ViewElement(view);
    return nullptr;
}

} // namespace

void installViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace zem::ui
