/*
 * Fills a popover table from fixed sections of effect type numbers and reports the row the user
 * picks. The static list functions turn a section and row into a type, and drawing, the first
 * selection and picking all go through effectTypeAt(), so they cannot disagree. setupBrowser()
 * should run before the first layout, since that is the one time the type in use is selected in
 * the table. A chosen row is stored first and then passed to the delegate, if it still exists.
 */
#include "ui/browsers/V9FxBrowserViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/browsers/V9FxBrowserViewControllerDelegate.h"
#include "ui/controls/V9PopoverRootView.h"

#include <array>
#include <span>

namespace zem {

namespace {

// The span does not own its numbers; it points into the constant arrays below, which live as long
// as the program.
struct FxSection {
    const char* title;
    std::span<const int> types;
};

// Together the four arrays hold each type from 0 to 34 once. A type missing here could be neither
// shown nor selected.
constexpr std::array kBypass{0};
constexpr std::array kAmbient{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The compressor (34) is listed among the modulation effects, after the tremolos.
constexpr std::array kModulation{12, 13, 14, 15, 16, 17, 18, 19, 34, 20, 21, 22, 23, 24, 25};
constexpr std::array kParallel{26, 27, 28, 29, 30, 31, 32, 33};

const std::array<FxSection, 4> kSections{{
    {"Bypass", kBypass},
    {"Single Effect - Ambient", kAmbient},
    {"Single Effect - Modulation", kModulation},
    {"Parallel Effect", kParallel},
}};

const QString kCellIdentifier = QStringLiteral("FxCell");

} // namespace

V9FxBrowserViewController::V9FxBrowserViewController(QObject* parent) : ui::ViewController(parent) {
    setTitle(QStringLiteral("Effect"));
    setPreferredContentSize(QSizeF(kWidth, kHeight));
}

void V9FxBrowserViewController::setupBrowser(bool isMfx, int fxSlot, int fxIndex) {
    mfx = isMfx;
    slot = fxSlot;
    index = fxIndex;
    // Both start equal; only index follows the user's choice, so the type at set-up can still be
    // read afterwards.
    lastIndex = fxIndex;
}

void V9FxBrowserViewController::setDelegate(V9FxBrowserViewControllerDelegate* delegate) {
    delegate_ = delegate;
    // A QObject delegate is watched through the guard. For any other class the cast gives null and
    // deletion goes unnoticed, so its owner must reset the delegate first.
    delegateGuard = dynamic_cast<QObject*>(delegate);
    delegateIsObject = delegateGuard != nullptr;
}

V9FxBrowserViewControllerDelegate* V9FxBrowserViewController::delegate() const {
    // The flag tells a deleted QObject from a delegate that never was one; the guard is null in
    // both cases.
    return delegateIsObject && delegateGuard.isNull() ? nullptr : delegate_;
}

int V9FxBrowserViewController::sectionCount() {
    return int(kSections.size());
}

int V9FxBrowserViewController::rowCount(int section) {
    return section >= 0 && section < sectionCount() ? int(kSections[size_t(section)].types.size()) : 0;
}

QString V9FxBrowserViewController::sectionTitle(int section) {
    return section >= 0 && section < sectionCount() ? QString::fromLatin1(kSections[size_t(section)].title)
                                                    : QString();
}

int V9FxBrowserViewController::effectTypeAt(const ui::IndexPath& path) {
    // rowCount() is 0 for an unknown section, so this test rejects bad sections too. Section 2,
    // row 8 gives type 34, and row 9 gives 20.
    if (path.row < 0 || path.row >= rowCount(path.section)) return -1;
    return kSections[size_t(path.section)].types[size_t(path.row)];
}

void V9FxBrowserViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kWidth, kHeight)));
}

void V9FxBrowserViewController::viewDidLoad() {
    table = new ui::TableView(view()->bounds());
    table->sectionCount = [] { return sectionCount(); };
    table->rowCount = [](int section) { return rowCount(section); };
    table->headerTitle = [](int section) { return sectionTitle(section); };
    table->cellForRow = [this](ui::TableView& t, const ui::IndexPath& p) { return cellFor(t, p); };
    table->onSelect = [this](const ui::IndexPath& p) { rowChosen(p); };
    view()->addSubview(table);
    // The callbacks must be in place before this, as the reload reads its sections and rows
    // through them.
    table->reloadData();
}

void V9FxBrowserViewController::viewWillLayoutSubviews() {
    // A layout may arrive before viewDidLoad() has made the table.
    if (!table) return;
    const ui::EdgeInsets insets = view()->safeAreaInsets();
    const QRectF b = view()->bounds();
    table->setFrame(QRectF(b.left() + insets.left, b.top() + insets.top,
                           b.width() - insets.left - insets.right, b.height() - insets.top - insets.bottom));
    // Only the first layout selects: a later one (the window resized) keeps the user's scrolling.
    if (!layouted) {
        layouted = true;
        updateFxSelection();
    }
}

void V9FxBrowserViewController::updateFxSelection() {
    // A type outside the list matches no row and leaves the table without a selection.
    for (int s = 0; s < sectionCount(); ++s)
        for (int r = 0; r < rowCount(s); ++r)
            if (effectTypeAt({s, r}) == index) {
                table->selectRow({s, r}, false, ui::ScrollPosition::Middle);
                return;
            }
}

ui::TableCell* V9FxBrowserViewController::cellFor(ui::TableView& tableView, const ui::IndexPath& path) {
    ui::TableCell* cell = tableView.dequeueCell(kCellIdentifier);
    if (!cell) cell = new ui::TableCell(ui::TableCellStyle::Default, kCellIdentifier);
    const QString name = EffectTypeNames::name(effectTypeAt(path));
    cell->textLabel()->setFont(ui::font(QStringLiteral("Futura"), 16));
    cell->textLabel()->setText(name);
    cell->setIsAccessibilityElement(true);
    cell->setAccessibilityLabel(name);
    return cell;
}

void V9FxBrowserViewController::rowChosen(const ui::IndexPath& path) {
    const int type = effectTypeAt(path);
    if (type < 0) return;
    // Stored before the call so that the delegate reads the new type from fxIndex(). Choosing the
    // type already in use is reported as well.
    index = type;
    if (auto* d = delegate()) d->fxChanged(*this);
}

} // namespace zem
