/*
 * Requests a new layout pass after the base class has handled changed safe-area insets.
 */
#include "ui/controls/V9PopoverRootView.h"

namespace zem {

void V9PopoverRootView::safeAreaInsetsDidChange() {
    ui::View::safeAreaInsetsDidChange();
    setNeedsLayout();
}

} // namespace zem
