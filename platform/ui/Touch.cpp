/*
 * Converts the window points of touches and wheel input into a view's coordinates, and picks an
 * event's touches by view. A null view stands for the window, so the stored point comes back
 * unchanged.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace zem::ui {

View* Touch::view() const {
    return target.data();
}

QPointF Touch::locationIn(const View* view) const {
    return view ? view->convertPointFrom(location, nullptr) : location;
}

QPointF Touch::previousLocationIn(const View* view) const {
    return view ? view->convertPointFrom(previousLocation, nullptr) : previousLocation;
}

TouchSet TouchEvent::touchesForView(const View* view) const {
    TouchSet result;
    for (Touch* t : touches)
        if (t->view() == view) result.push_back(t);
    return result;
}

QPointF WheelInput::locationIn(const View* view) const {
    return view ? view->convertPointFrom(windowPoint, nullptr) : windowPoint;
}

} // namespace zem::ui
