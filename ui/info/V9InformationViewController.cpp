/*
 * Builds the information screen: a picture band with the icon, names, version and product button
 * above a table of sections and rows. The table's callbacks read the decoded content at each call,
 * and row() turns an index path into its record for heights, cells and selection alike. A row's
 * type picks its cell and what a tap does. Link rows, manual rows and the product button all end
 * in openWebView(), which presents the help view in a navigation controller of its own.
 */
#include "ui/info/V9InformationViewController.h"

#include "app/V9LocalizedMessage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemColor.h"
#include "ui/controls/V9PopoverRootView.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/info/InformationSettings.h"
#include "ui/info/OvraiAppTableViewCell.h"
#include "ui/info/V9HelpWebViewController.h"

namespace zem {

namespace {

// Each identifier stands for one cell style. Fonts and colours are set only when a cell is made,
// so the two kinds must not share an identifier.
const QString kHelpCell = QStringLiteral("AboutAppCell3");
const QString kIconCell = QStringLiteral("AboutAppCell2");
constexpr double kMargin = 15;       // points beside the icon
constexpr double kHeaderHeight = 42; // points
constexpr double kHelpRowHeight = 42;
constexpr double kOtherRowHeight = 78;

QFont systemFont(double size) {
    return ui::font(QStringLiteral(".SystemFont"), size);
}

// Both the row height and the choice of cell ask this, which keeps them in agreement: "link" and
// "manual" are low, single-line rows, while "iconlink" is not among them.
bool isHelpType(const QString& type) {
    return type == QLatin1String("link") || type == QLatin1String("manual");
}

// The spoken text is given apart from the shown one, as the two can differ, as they do for the
// description label.
void styleBandLabel(ui::Label* label, const QString& accessibility) {
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBackgroundColor(Qt::transparent);
    label->setIsAccessibilityElement(true);
    label->setAccessibilityLabel(accessibility);
}

} // namespace

V9InformationViewController::V9InformationViewController(QObject* parent) : ui::ViewController(parent) {
    setTitle(QStringLiteral("Information"));
    setPreferredContentSize(QSizeF(kWidth, kHeight));
}

QString V9InformationViewController::versionString() {
    return QStringLiteral("Version %1").arg(QString::fromUtf8(info::kShortVersion));
}

QColor V9InformationViewController::backgroundColor() {
    return ui::systemColor(ui::SystemColor::Background);
}
// The band is our dark picture in either appearance, so its texts and button take the
// style book's light colours rather than the system's label colours.
QColor V9InformationViewController::bandTextColor() {
    return V9UIFactory::titleLabelColor();
}
QColor V9InformationViewController::buttonLabelColor() {
    return V9UIFactory::knobColor();
}
QColor V9InformationViewController::appDescTextLabelColor() {
    QColor c = V9UIFactory::titleLabelColor();
    // The title colour at 60 percent opacity, so the description stands back behind the name.
    c.setAlphaF(0.6f);
    return c;
}
QColor V9InformationViewController::detailTextLabelColor() {
    return ui::systemColor(ui::SystemColor::SecondaryLabel);
}
QColor V9InformationViewController::separatorColor() {
    return ui::systemColor(ui::SystemColor::Separator);
}

QRectF V9InformationViewController::retrieveSafeArea() {
    const ui::EdgeInsets i = view()->safeAreaInsets();
    // The right and bottom insets are negated because adjusted() adds to each edge: in a 600 point
    // high view, a top inset of 44 and a bottom one of 20 leave 536 points starting at 44.
    return view()->bounds().adjusted(i.left, i.top, -i.right, -i.bottom);
}

void V9InformationViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kWidth, kHeight)));
}

void V9InformationViewController::viewDidLoad() {
    // The table must exist before the content is read, or reloadInformation() would fill the
    // content without reloading the table.
    setupOutlets();
    reloadInformation();
}

void V9InformationViewController::viewWillAppear(bool) {
    // The popover shows the screen at its preferred size under the navigation bar.
    if (ui::NavigationController* nav = navigationController())
        nav->preferredContentSizeDidChangeForChild(this);
}

void V9InformationViewController::reloadInformation() {
    // Replaces every record, so pointers got from row() before this are no longer valid. The table
    // is reloaded at once, so that its counts match the new content.
    tableContent = V9InformationDecoder::retrieve();
    if (table) table->reloadData();
}

void V9InformationViewController::setupOutlets() {
    view()->setBackgroundColor(backgroundColor());

    // The band, labels, button and line start with empty frames; layoutOutlets() places them. Only
    // the icon gets its size here, from its picture, and the layout reads that width back.
    bkgView = new ui::ImageView(QRectF(), ui::Image::named(QStringLiteral("AboutBackground")));
    // The product button is a subview of this image view and gets its touches through it.
    bkgView->setUserInteractionEnabled(true);
    bkgView->setBackgroundColor(backgroundColor());
    view()->addSubview(bkgView);
    const ui::Image icon = ui::Image::named(QStringLiteral("AboutIcon"));
    iconView = new ui::ImageView(QRectF(QPointF(0, 0), icon.size()), icon);
    iconView->setClipsToBounds(true);
    bkgView->addSubview(iconView);

    nameLabel = new ui::Label(QRectF(), QStringLiteral("%1 %2").arg(QString::fromUtf8(info::kMakerName),
                                                                    QString::fromUtf8(info::kDisplayName)));
    nameLabel->setFont(systemFont(16));
    nameLabel->setTextColor(bandTextColor());
    styleBandLabel(nameLabel, QString::fromUtf8(info::kSpokenName));
    descLabel = new ui::Label(QRectF(), QStringLiteral("Mobile Music Workstation"));
    descLabel->setFont(systemFont(12));
    descLabel->setTextColor(appDescTextLabelColor());
    styleBandLabel(descLabel, QStringLiteral("mobile music workstation"));
    versionLabel = new ui::Label(QRectF(), versionString());
    versionLabel->setFont(systemFont(12));
    versionLabel->setTextColor(bandTextColor());
    styleBandLabel(versionLabel, versionString());

    productButton = new ui::Button(QRectF(), ui::ButtonType::System);
    productButton->setBackgroundColor(Qt::transparent);
    productButton->titleLabel()->setFont(systemFont(12));
    productButton->setTitle(V9LocalizedMessage::getText(kMessageInfoProductPage));
    productButton->setTitleColor(buttonLabelColor());
    productButton->setCornerRadius(4);
    productButton->setBorderColor(buttonLabelColor());
    productButton->setBorderWidth(1);
    productButton->addTarget(this, ui::TouchUpInside,
                             [this](ui::Control*, ui::ControlEvent) { webButtonPushed(); });
    // The casts give the list a single element type, which the loop over a braced list needs.
    for (ui::View* v : {static_cast<ui::View*>(nameLabel), static_cast<ui::View*>(descLabel),
                        static_cast<ui::View*>(versionLabel), static_cast<ui::View*>(productButton)})
        bkgView->addSubview(v);

    table = new ui::TableView(view()->bounds());
    table->setHeaderHeight(kHeaderHeight);
    table->setFooterHeight(0);
    table->setSeparatorInset(0);
    // The callbacks look at tableContent when they are called and hold no copy, so new content
    // needs only a reloadData().
    table->sectionCount = [this] { return int(tableContent.Sections.size()); };
    // A section outside the content has no rows, which also covers a question asked before
    // anything was loaded.
    table->rowCount = [this](int s) {
        return s >= 0 && size_t(s) < tableContent.Contents.size()
                   ? int(tableContent.Contents[size_t(s)].size())
                   : 0;
    };
    table->headerView = [this](int s) { return headerView(s); };
    table->heightForRow = [this](const ui::IndexPath& p) { return heightForRow(p); };
    table->cellForRow = [this](ui::TableView& t, const ui::IndexPath& p) { return cellFor(t, p); };
    table->onSelect = [this](const ui::IndexPath& p) { didSelectRow(p); };
    view()->addSubview(table);

    // Added last so that it lies above the band, whose lowest point it covers. It takes no
    // touches, so it cannot block what is under it.
    line = new ui::View();
    line->setUserInteractionEnabled(false);
    line->setBackgroundColor(separatorColor());
    view()->addSubview(line);
}

void V9InformationViewController::viewWillLayoutSubviews() {
    // Layout can be asked for before the outlets are made. They are all made together in
    // setupOutlets(), so testing one of them is enough.
    if (bkgView) layoutOutlets();
}

void V9InformationViewController::layoutOutlets() {
    const QRectF s = retrieveSafeArea();
    // The band is placed first: the icon, the texts, the line and the table all take their
    // positions from it.
    bkgView->setFrame(QRectF(s.left(), s.top(), s.width(), kBandHeight));
    const double c = iconView->bounds().width();
    // The icon's width serves as its height too, so its frame is square, centred vertically in the
    // band.
    iconView->setFrame(QRectF(kMargin, kBandHeight / 2 - c / 2, c, c));
    const double x = iconView->frame().right() + kMargin;
    // The texts fill what is left between the icon and the right margin. With an 80 point icon in
    // a 320 point band, x is 15 + 80 + 15 = 110 and w is 320 - 15 - 110 = 195.
    const double w = bkgView->bounds().width() - kMargin - x;
    // Three 24 point lines follow each other without a gap, from 18 to 90; the button starts 10
    // points lower and ends at 125.
    nameLabel->setFrame(QRectF(x, 18, w, 24));
    descLabel->setFrame(QRectF(x, 42, w, 24));
    versionLabel->setFrame(QRectF(x, 66, w, 24));
    productButton->setFrame(QRectF(x, 100, w, 25));
    const double bandBottom = bkgView->frame().bottom();
    line->setFrame(QRectF(s.left(), bandBottom - 1, s.width(), 1));
    // The table gets the rest of the safe area and changes height with it, while the band's height
    // is fixed.
    table->setFrame(QRectF(s.left(), bandBottom, s.width(), s.bottom() - bandBottom));
}

// Gives null for a path outside the content, which every caller tests. The pointer leads into
// tableContent, so use it at once and do not keep it over a reload.
const InformationCellContent* V9InformationViewController::row(const ui::IndexPath& path) const {
    if (path.section < 0 || size_t(path.section) >= tableContent.Contents.size()) return nullptr;
    const auto& rows = tableContent.Contents[size_t(path.section)];
    return path.row >= 0 && size_t(path.row) < rows.size() ? &rows[size_t(path.row)] : nullptr;
}

double V9InformationViewController::heightForRow(const ui::IndexPath& path) const {
    const InformationCellContent* r = row(path);
    // A path without a record gets the tall height, matching cellFor(), which gives it an icon
    // cell.
    return r && isHelpType(r->type) ? kHelpRowHeight : kOtherRowHeight;
}

ui::View* V9InformationViewController::headerView(int section) const {
    if (section < 0 || size_t(section) >= tableContent.Sections.size()) return nullptr;
    // Shows the section's `text`, the title in the user's language; its `name` serves only to
    // match rows to sections. Each call makes a new label.
    auto* label = new ui::Label(QRectF(), tableContent.Sections[size_t(section)].text);
    label->setFont(systemFont(18));
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(ui::systemColor(ui::SystemColor::Label));
    label->setBackgroundColor(backgroundColor());
    return label;
}

// Takes a used cell of the right kind or makes one, then fills it. What is the same for all rows
// of a kind is set at creation; what depends on the row belongs in the configure methods, because
// a reused cell still carries its last row's content.
ui::TableCell* V9InformationViewController::cellFor(ui::TableView& tableView, const ui::IndexPath& path) {
    const InformationCellContent* r = row(path);
    const QString type = r ? r->type : QString();
    if (isHelpType(type)) {
        ui::TableCell* cell = tableView.dequeueCell(kHelpCell);
        if (!cell) {
            auto* c = new OvraiAppTableViewCell(ui::TableCellStyle::Default, kHelpCell);
            c->textLabel()->setFont(systemFont(16));
            c->textLabel()->setBackgroundColor(Qt::transparent);
            c->textLabel()->setTextAlignment(Qt::AlignCenter);
            c->textLabel()->setTextColor(ui::systemColor(ui::SystemColor::Tint));
            // The cell class always makes a button, which this screen does not use.
            c->button()->setHidden(true);
            cell = c;
        }
        configureHelpCell(cell, path);
        return cell;
    }
    // "iconlink", and any other type as a plain text cell in the same style.
    ui::TableCell* cell = tableView.dequeueCell(kIconCell);
    if (!cell) {
        auto* c = new OvraiAppTableViewCell(ui::TableCellStyle::Subtitle, kIconCell);
        c->textLabel()->setFont(systemFont(15));
        c->textLabel()->setBackgroundColor(Qt::transparent);
        c->detailTextLabel()->setFont(systemFont(12));
        c->detailTextLabel()->setBackgroundColor(Qt::transparent);
        c->detailTextLabel()->setTextColor(detailTextLabelColor());
        c->imageView()->setClipsToBounds(true);
        c->imageView()->setCornerRadius(8);
        c->button()->setHidden(true);
        cell = c;
    }
    configureLinkCell(cell, path);
    return cell;
}

void V9InformationViewController::configureLinkCell(ui::TableCell* cell, const ui::IndexPath& path) {
    const InformationCellContent* r = row(path);
    // Without a record the cell is handed back unfilled.
    if (!r) return;
    cell->textLabel()->setText(r->text);
    cell->detailTextLabel()->setText(r->detail);
    // An empty image is set when the record names no icon, otherwise a reused cell would keep the
    // icon of the row it showed before.
    cell->imageView()->setImage(r->icon.isEmpty() ? ui::Image() : ui::Image::named(r->icon));
    cell->setNeedsLayout();
}

void V9InformationViewController::configureHelpCell(ui::TableCell* cell, const ui::IndexPath& path) {
    // Only the title is shown: a manual row's `detail` is an address, not a subtitle.
    if (const InformationCellContent* r = row(path)) cell->textLabel()->setText(r->text);
}

void V9InformationViewController::didSelectRow(const ui::IndexPath& path) {
    const InformationCellContent* r = row(path);
    if (r) {
        // Types other than these three do nothing when tapped, but the row is still deselected
        // below, so no highlight stays behind.
        if (r->type == QLatin1String("link") || r->type == QLatin1String("iconlink"))
            selectLinkCell(path);
        else if (r->type == QLatin1String("manual"))
            selectManualCell(path);
    }
    table->deselectRow(path, true);
}

void V9InformationViewController::selectLinkCell(const ui::IndexPath& path) {
    // `link` is the address and `browse` the title of the page.
    if (const InformationCellContent* r = row(path)) presentWebView(r->link, r->browse);
}

void V9InformationViewController::selectManualCell(const ui::IndexPath& path) {
    if (const InformationCellContent* r = row(path))
        presentWebView(r->link, QStringLiteral("Zem"), r->detail, QStringLiteral("Original"));
}

void V9InformationViewController::webButtonPushed() {
    presentWebView(QString::fromUtf8(info::kProductPage), QString::fromUtf8(info::kProductPageTitle));
}

void V9InformationViewController::presentWebView(const QString& url, const QString& title) {
    openWebView(new V9HelpWebViewController(url, title));
}

void V9InformationViewController::presentWebView(const QString& url, const QString& title,
                                                 const QString& secondUrl, const QString& secondTitle) {
    auto* help = new V9HelpWebViewController(url, title);
    // Added before presenting, because the help view builds its segments from the titles once,
    // when it loads.
    help->addUrl(secondUrl, secondTitle);
    openWebView(help);
}

void V9InformationViewController::openWebView(V9HelpWebViewController* controller) {
    // Set from here because closing is this screen's task. The help view fills only the left
    // items, the title and the title view, so the Done item is kept.
    controller->navigationItem().rightItems = {ui::BarItem::done([this] { webViewDoneButtonPushed(); })};
    ui::PresentationOptions o;
    o.style = ui::PresentationStyle::FullScreen;
    present(new ui::NavigationController(controller), o, true);
}

void V9InformationViewController::webViewDoneButtonPushed() {
    // Closes the help view, unlike the method of the same name in the help view's class, which
    // opens the page in the desktop's browser. With nothing presented, it does nothing.
    if (presentedViewController()) dismiss(true);
}

V9HelpWebViewController* V9InformationViewController::openHelpView() const {
    // Both casts give null on another type or on null, so the result is null when nothing is
    // presented or something else is on top.
    auto* nav = qobject_cast<ui::NavigationController*>(presentedViewController());
    return nav ? qobject_cast<V9HelpWebViewController*>(nav->topViewController()) : nullptr;
}

} // namespace zem
