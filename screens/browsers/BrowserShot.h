// Shows the program browser for a screen as the page container holds it: a child over
// a 938 x 542 page of the page colour, on the real engine of a new session ("Evening
// Set") in a temporary home with the host in `mode`, `prepare` run on the host (and the
// page) after the session's reports arrived, then a browse started at the position,
// type and tab and `settle` seconds run.
#pragma once

#include "engine/host/CV9Host.h"

#include "app/bridge/AppEnvironment.h"
#include "platform/ui/View.h"
#include "screens/ShotScreen.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

#include <functional>

namespace zem::shot {

inline const QSize kBrowserPageArea(938, 542);

struct BrowseRequest {
    int mode = 0;
    int type = 0;
    int position = 0;
    int tab = 0;
    double settle = 0.5;                                        // seconds after the browse starts
    std::function<void(CV9Host& host, ui::View& page)> prepare; // before the browse starts
};

inline V9ProgramBrowserViewController* showProgramBrowser(ShotContext& c, const BrowseRequest& r) {
    useTemporaryHome(c);
    AppEnvironment* environment = startEditBuffer(c, "Evening Set");
    CV9Host* host = environment->getHost();
    if (host) host->setMode(r.mode, 1);
    auto* page = new ui::View(QRectF(QPointF(0, 0), QSizeF(kBrowserPageArea)));
    page->setBackgroundColor(QColor(52, 58, 64));
    c.content()->addSubview(page);
    auto* browser = new V9ProgramBrowserViewController(page);
    browser->setEnvironment(environment);
    browser->view()->setFrame(page->bounds());
    browser->view()->setHidden(true);
    page->addSubview(browser->view());
    c.advance(0); // the new session's reports arrive before the browse starts
    if (host && r.prepare) {
        r.prepare(*host, *page);
        c.advance(0);
    }
    browser->setBrowserPosition(r.position);
    browser->setBrowserType(r.type);
    browser->setBrowserTab(r.tab);
    browser->startBrowse();
    c.advance(r.settle);
    return browser;
}

} // namespace zem::shot
