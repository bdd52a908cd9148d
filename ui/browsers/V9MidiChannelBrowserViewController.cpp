/*
 * Shows a 16-row table and hands each pick to a delegate. setChannel only stores the row, so it
 * has to come before the first layout for the highlight to match. A tap then overwrites that row
 * and notifies the delegate, which reads it back through channel().
 */
#include "ui/browsers/V9MidiChannelBrowserViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/browsers/V9MidiChannelBrowserViewControllerDelegate.h"
#include "ui/controls/V9PopoverRootView.h"

namespace zem {

namespace {
const QString kCellIdentifier = QStringLiteral("MIDIChCell");
} // namespace

V9MidiChannelBrowserViewController::V9MidiChannelBrowserViewController(QObject* parent)
    : ui::ViewController(parent) {
    setTitle(QStringLiteral("MIDI Channel"));
    setPreferredContentSize(QSizeF(kWidth, kHeight));
}

void V9MidiChannelBrowserViewController::setDelegate(V9MidiChannelBrowserViewControllerDelegate* delegate) {
    delegate_ = delegate;
    // The interface is no QObject, so this cast finds out whether the object behind it is one. The
    // flag keeps two kinds of null guard apart: a delegate that never was a QObject stays usable,
    // a deleted one reads as null.
    delegateGuard = dynamic_cast<QObject*>(delegate);
    delegateIsObject = delegateGuard != nullptr;
}

V9MidiChannelBrowserViewControllerDelegate* V9MidiChannelBrowserViewController::delegate() const {
    return delegateIsObject && delegateGuard.isNull() ? nullptr : delegate_;
}

void V9MidiChannelBrowserViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kWidth, kHeight)));
}

void V9MidiChannelBrowserViewController::viewDidLoad() {
    table = new ui::TableView(view()->bounds());
    table->rowCount = [](int) { return kChannelCount; };
    // This callback and the next capture this, so the table must not outlive the controller.
    table->cellForRow = [this](ui::TableView& t, const ui::IndexPath& p) { return cellFor(t, p); };
    table->onSelect = [this](const ui::IndexPath& p) { rowChosen(p); };
    view()->addSubview(table);
    table->reloadData();
}

void V9MidiChannelBrowserViewController::viewWillLayoutSubviews() {
    if (!table) return;
    const ui::EdgeInsets insets = view()->safeAreaInsets();
    const QRectF b = view()->bounds();
    table->setFrame(QRectF(b.left() + insets.left, b.top() + insets.top,
                           b.width() - insets.left - insets.right, b.height() - insets.top - insets.bottom));
    // Only the first layout selects: a later one (the window resized) keeps the user's scrolling.
    if (!layouted) {
        // Selected after setFrame, so that Middle refers to the height just set.
        layouted = true;
        updateChannelSelection();
    }
}

void V9MidiChannelBrowserViewController::updateChannelSelection() {
    // A negative channel would name a row before the first: like 16 or more, it selects nothing.
    if (row >= 0 && row < kChannelCount) table->selectRow({0, row}, false, ui::ScrollPosition::Middle);
}

ui::TableCell* V9MidiChannelBrowserViewController::cellFor(ui::TableView& tableView,
                                                           const ui::IndexPath& path) {
    ui::TableCell* cell = tableView.dequeueCell(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableCell(ui::TableCellStyle::Default, kCellIdentifier);
        cell->textLabel()->setFont(ui::font(QStringLiteral("Futura"), 16));
    }
    // Set on every pass, since a reused cell still carries another row's number; row 0 shows 1,
    // row 15 shows 16.
    const QString number = QString::number(path.row + 1);
    cell->textLabel()->setText(number);
    cell->setIsAccessibilityElement(true);
    cell->setAccessibilityLabel(number);
    return cell;
}

void V9MidiChannelBrowserViewController::rowChosen(const ui::IndexPath& path) {
    if (path.section != 0 || path.row < 0 || path.row >= kChannelCount) return;
    // Stored before the call, because the delegate reads the new channel from this object.
    row = path.row;
    if (auto* d = delegate()) d->channelChanged(*this);
}

} // namespace zem
