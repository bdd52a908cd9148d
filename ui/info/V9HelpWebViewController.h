// The help view: one to a few of our bundled pages, switched by a segmented control
// in the navigation bar when there are several; an indicator while a page loads, an
// alert when it cannot, and an Action item that hands the page to the desktop's
// browser. Loads are synchronous and never touch the network: a web address is
// handed to the desktop and shown as a link (see HelpAddress). Main thread.
#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextBrowserView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

namespace zem {

class V9HelpWebViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kExtraSegmentWidth = 80; // points per segment

    // A null address adds no page; a null title is shown as "".
    V9HelpWebViewController(const QString& url, const QString& title, QObject* parent = nullptr);
    ~V9HelpWebViewController() override;

    // Pages and the Action item are set before the view loads.
    void addUrl(const QString& url, const QString& title);
    void setOpenButtonHidden(bool hidden) { openHidden = hidden; }
    bool openButtonHidden() const { return openHidden; }
    bool openButtonAvailable() const { return !openHidden; }

    unsigned urlIndex_() const { return urlIndex; }
    void setUrlIndex_(unsigned index) { urlIndex = index; }
    const QStringList& pageUrls_() const { return pageUrls; }
    void setPageUrls_(const QStringList& urls) { pageUrls = urls; }
    const QStringList& titles_() const { return titles; }
    void setTitles_(const QStringList& list) { titles = list; }
    ui::ActivityIndicator* indicatorView_() const { return indicator.data(); }
    ui::SegmentedControl* segmentedControl() const { return segments.data(); }
    ui::TextBrowserView* pageView() const { return page; }

    // Loads page urlIndex_ (nothing when it is outside the list).
    void reloadRequest();
    void segmentedControlAction(ui::SegmentedControl* control);
    // The Action item: the page's address to the desktop, when it is ours or a web page.
    void webViewDoneButtonPushed();
    // The alert "Cannot open web page" with `message` and one "OK"; the view stays.
    void errorOccurred(const QString& message);
    void releaseOutlets();

    // What the last load showed: the file of a bundled page, or the web address.
    QUrl shownUrl() const { return shown; }
    // Loads begun (each shows the indicator until it ends).
    int loadsStarted() const { return loadCount; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void setupOutlets();
    void load(const QString& address, const QUrl& base);
    void didStartProvisionalNavigation();
    void didFinishNavigation();
    void didFailNavigation(const QString& message);
    void linkClicked(const QUrl& url);

    QStringList pageUrls;
    QStringList titles;
    unsigned urlIndex = 0;
    bool openHidden = false;
    QPointer<ui::ActivityIndicator> indicator;
    QPointer<ui::SegmentedControl> segments;
    ui::TextBrowserView* page = nullptr; // the view
    QUrl shown;
    int loadCount = 0;
    QString pendingError; // a failure before the view was on screen, shown once it is
};

} // namespace zem
