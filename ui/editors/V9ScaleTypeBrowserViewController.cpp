/*
 * Shows the tuning scale type names as a one-section table and passes each choice on. Loading
 * builds the table and its callbacks, the first layout pass selects the row held in selectedType,
 * and a chosen row goes through rowChosen, which stores it before calling the delegate. The type
 * must therefore be set before that first layout to appear selected; later calls change only the
 * stored value.
 */
#include "ui/editors/V9ScaleTypeBrowserViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/controls/V9PopoverRootView.h"
#include "ui/editors/TuningScaleTypeNames.h"
#include "ui/editors/V9ScaleTypeBrowserViewControllerDelegate.h"

namespace zem {

namespace {
const QString kCellIdentifier = QStringLiteral("StyleTypeCell");
} // namespace

V9ScaleTypeBrowserViewController::V9ScaleTypeBrowserViewController(QObject* parent)
    : ui::ViewController(parent) {
    setTitle(QStringLiteral("Scale Type"));
    setPreferredContentSize(QSizeF(kWidth, kHeight));
}

void V9ScaleTypeBrowserViewController::setDelegate(V9ScaleTypeBrowserViewControllerDelegate* delegate) {
    delegate_ = delegate;
    // The interface is no QObject, so the cast looks for a QObject side of the concrete delegate.
    // A plain or null delegate leaves the guard empty, and the flag below tells that apart from an
    // object that was deleted later.
    delegateGuard = dynamic_cast<QObject*>(delegate);
    delegateIsObject = delegateGuard != nullptr;
}

V9ScaleTypeBrowserViewControllerDelegate* V9ScaleTypeBrowserViewController::delegate() const {
    // An empty guard means a deleted delegate only when it once held an object; a plain delegate
    // is returned as stored and must outlive its use here.
    return delegateIsObject && delegateGuard.isNull() ? nullptr : delegate_;
}

void V9ScaleTypeBrowserViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kWidth, kHeight)));
}

void V9ScaleTypeBrowserViewController::viewDidLoad() {
    table = new ui::TableView(view()->bounds());
    table->rowCount = [](int) { return TuningScaleTypeNames::kCount; };
    table->cellForRow = [this](ui::TableView& t, const ui::IndexPath& p) { return cellFor(t, p); };
    table->onSelect = [this](const ui::IndexPath& p) { rowChosen(p); };
    view()->addSubview(table);
    table->reloadData();
}

void V9ScaleTypeBrowserViewController::viewWillLayoutSubviews() {
    // A layout pass can come before viewDidLoad has made the table.
    if (!table) return;
    const ui::EdgeInsets insets = view()->safeAreaInsets();
    const QRectF b = view()->bounds();
    // With a top inset of 13 and no others, the table starts at y 13 and is 250 by 691.
    table->setFrame(QRectF(b.left() + insets.left, b.top() + insets.top,
                           b.width() - insets.left - insets.right, b.height() - insets.top - insets.bottom));
    // Only the first layout selects: a later one (the window resized) keeps the user's scrolling.
    if (layouted) return;
    layouted = true;
    // A negative type would name a row before the first: like 16 or more, it selects nothing.
    if (selectedType >= 0 && selectedType < TuningScaleTypeNames::kCount)
        table->selectRow({0, selectedType}, false, ui::ScrollPosition::Middle);
}

ui::TableCell* V9ScaleTypeBrowserViewController::cellFor(ui::TableView& tableView,
                                                         const ui::IndexPath& path) {
    ui::TableCell* cell = tableView.dequeueCell(kCellIdentifier);
    // The font is set once on a new cell, while the texts below are set every time because a
    // reused cell still carries another row's name.
    if (!cell) {
        cell = new ui::TableCell(ui::TableCellStyle::Default, kCellIdentifier);
        cell->textLabel()->setFont(ui::font(QStringLiteral("Futura"), 16));
    }
    const QString name = TuningScaleTypeNames::name(path.row);
    cell->textLabel()->setText(name);
    cell->setIsAccessibilityElement(true);
    cell->setAccessibilityLabel(name);
    return cell;
}

void V9ScaleTypeBrowserViewController::rowChosen(const ui::IndexPath& path) {
    if (path.section != 0 || path.row < 0 || path.row >= TuningScaleTypeNames::kCount) return;
    // Stored before the call, since the delegate receives only the browser and reads the type from
    // it.
    selectedType = path.row;
    if (auto* d = delegate()) d->typeChanged(*this);
}

} // namespace zem
