/*
 * Shows one page of a list and lets the user switch pages or follow links. The first page, a
 * segment change and a clicked link all end in load(), which has the address classified and then
 * shows a local file, hands a web address to the desktop or reports a failure. The indicator
 * starts and stops within that one call. The page index ties together the two parallel lists, the
 * segments and the Action item.
 */
#include "ui/info/V9HelpWebViewController.h"

#include "platform/ui/Alert.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/ViewHost.h"
#include "ui/info/HelpAddress.h"
#include "ui/info/HelpDocument.h"

#include <QTextBrowser>

#include <QFile>

namespace zem {

V9HelpWebViewController::V9HelpWebViewController(const QString& url, const QString& title, QObject* parent)
    : ui::ViewController(parent) {
    addUrl(url, title);
}

V9HelpWebViewController::~V9HelpWebViewController() {
    releaseOutlets();
    // A segmented control made for a bar that never showed it belongs to no view.
    if (segments && !segments->superview()) delete segments.data();
}

void V9HelpWebViewController::addUrl(const QString& url, const QString& title) {
    // A null address drops its title too, so addresses and titles stay paired by position.
    if (url.isNull()) return;
    pageUrls.push_back(url);
    titles.push_back(title.isNull() ? QString(QLatin1String("")) : title);
}

void V9HelpWebViewController::loadView() {
    const QSizeF size = preferredContentSize().isEmpty() ? QSizeF(350, 550) : preferredContentSize();
    page = new ui::TextBrowserView(QRectF(QPointF(0, 0), size));
    // Our document, so that a page's images and style sheets load from our folder only.
    auto* document = new HelpDocument(page->browser());
    document->setDocumentMargin(16); // points beside the text
    page->browser()->setDocument(document);
    page->onLinkClicked = [this](const QUrl& url) { linkClicked(url); };
    setView(page);
}

void V9HelpWebViewController::viewDidLoad() {
    // The outlets come first, because the load that follows starts the indicator made there.
    setupOutlets();
    reloadRequest();
}

void V9HelpWebViewController::viewDidAppear(bool) {
    if (pendingError.isNull()) return;
    // Taken and cleared before the call, since errorOccurred() stores the message again if the
    // view still has no host.
    const QString message = pendingError;
    pendingError = QString();
    errorOccurred(message);
}

void V9HelpWebViewController::setupOutlets() {
    auto* spinner = new ui::ActivityIndicator;
    const QRectF b = view()->bounds();
    // Whole points: a 351 point width puts the centre at 175, not 175.5.
    spinner->setCenter(QPointF(std::floor(b.width() / 2), std::floor(b.height() / 2)));
    spinner->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                 ui::FlexibleBottomMargin);
    view()->addSubview(spinner);
    indicator = spinner;

    ui::NavigationItem& item = navigationItem();
    if (openButtonAvailable()) item.leftItems = {ui::BarItem::action([this] { webViewDoneButtonPushed(); })};
    // Checked against the titles on their own, because the setters can give the two lists
    // different lengths.
    if (urlIndex < unsigned(titles.size())) item.title = titles[int(urlIndex)];
    if (titles.size() > 1) {
        auto* control = new ui::SegmentedControl(titles);
        // Each segment 80 points wider than its title needs: the spare width is shared evenly.
        const QSizeF natural = control->sizeThatFits(QSizeF());
        // With two titles and a natural width of 150, the control becomes 150 + 2 * 80 = 310
        // points wide.
        control->setFrame(
            QRectF(0, 0, natural.width() + kExtraSegmentWidth * double(titles.size()), natural.height()));
        // Set before the target is added, so this cannot start a load; viewDidLoad() starts the
        // first one.
        control->setSelectedSegmentIndex(int(urlIndex));
        control->addTarget(this, ui::ValueChanged, [this](ui::Control* sender, ui::ControlEvent) {
            segmentedControlAction(static_cast<ui::SegmentedControl*>(sender));
        });
        segments = control;
        item.titleView = control;
    }
    navigationItemChanged();
}

void V9HelpWebViewController::reloadRequest() {
    // The page view exists only after loadView(); an earlier call does nothing.
    if (urlIndex >= unsigned(pageUrls.size()) || !page) return;
    load(pageUrls[int(urlIndex)], QUrl());
}

void V9HelpWebViewController::load(const QString& address, const QUrl& base) {
    didStartProvisionalNavigation();
    const HelpAddress a = HelpAddress::resolve(address, base);
    switch (a.kind) {
    case HelpAddress::Kind::Web: {
        // Nothing is fetched: the desktop's browser opens the page and the view names it.
        const QString shownAddress = a.url.toString().toHtmlEscaped();
        // Drops the folder of a local page shown before, so nothing resolves against it.
        page->browser()->document()->setBaseUrl(QUrl());
        page->setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(shownAddress));
        shown = a.url;
        ui::openUrl(a.url);
        didFinishNavigation();
        return;
    }
    case HelpAddress::Kind::Local: {
        QFile file(a.path);
        if (!file.open(QIODevice::ReadOnly)) {
            // The previous page and `shown` stay as they were. Passing both texts to one arg()
            // call keeps a "%2" inside the address from being taken for a placeholder.
            didFailNavigation(
                QStringLiteral("The page \"%1\" cannot be read: %2").arg(address, file.errorString()));
            return;
        }
        // Set before the HTML, whose relative images and style sheets resolve against it. The
        // anchor is sought last, once the text it belongs to is there.
        page->browser()->document()->setBaseUrl(QUrl::fromLocalFile(a.path));
        page->setHtml(QString::fromUtf8(file.readAll()));
        if (a.url.hasFragment()) page->browser()->scrollToAnchor(a.url.fragment());
        shown = a.url;
        didFinishNavigation();
        return;
    }
    case HelpAddress::Kind::Refused:
        didFailNavigation(a.reason);
        return;
    }
}

void V9HelpWebViewController::linkClicked(const QUrl& url) {
    // A link inside a bundled page follows the same rule as the pages' own addresses.
    load(url.toString(), shown.isLocalFile() ? shown : QUrl());
}

void V9HelpWebViewController::segmentedControlAction(ui::SegmentedControl* control) {
    // With no segment selected the index is -1, which as an unsigned would lie far outside the
    // list; it becomes page 0.
    urlIndex = unsigned(std::max(0, control->selectedSegmentIndex()));
    reloadRequest();
}

void V9HelpWebViewController::webViewDoneButtonPushed() {
    if (urlIndex >= unsigned(pageUrls.size())) return;
    // Uses the selected page's own address, not `shown`: after a link was followed, the desktop
    // still gets the page the segment stands for.
    const HelpAddress a = HelpAddress::resolve(pageUrls[int(urlIndex)]);
    if (a.kind == HelpAddress::Kind::Refused) return; // not an address the desktop may open
    if (a.kind == HelpAddress::Kind::Local && !QFile::exists(a.path)) return;
    ui::openUrl(a.url);
}

void V9HelpWebViewController::didStartProvisionalNavigation() {
    ++loadCount;
    if (indicator) indicator->startAnimating();
}

void V9HelpWebViewController::didFinishNavigation() {
    if (indicator) indicator->stopAnimating();
}

void V9HelpWebViewController::didFailNavigation(const QString& message) {
    if (indicator) indicator->stopAnimating();
    errorOccurred(message);
}

void V9HelpWebViewController::errorOccurred(const QString& message) {
    ui::ViewHost* host = view()->host();
    if (!host) {
        // One message is kept: a second failure before the view has a host replaces the first.
        pendingError = message;
        return;
    }
    auto* alert = new ui::Alert(host, QStringLiteral("Cannot open web page"), message);
    alert->addAction(QStringLiteral("OK"), ui::AlertActionStyle::Default);
    alert->open();
}

void V9HelpWebViewController::releaseOutlets() {
    // The guarded pointer turns null on deletion, so a second call, such as the destructor's, does
    // nothing.
    if (indicator) {
        indicator->removeFromSuperview();
        delete indicator.data();
    }
}

} // namespace zem
