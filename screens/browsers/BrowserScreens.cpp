// browser/combination-card, browser/drumsound-right and browser/write-program: the
// program browser over a page area of 938 x 542 on the real engine, full width on
// CARD, in the right half with its back plate, and in write mode.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "engine/host/HostMode.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "screens/ShotScreen.h"
#include "screens/files/FileScreens.h"
#include "ui/browsers/V9ProgramBrowserViewController.h"

namespace zem::shot {
namespace {

const QSize kPageArea(938, 542);

// The browser as the page container holds it: a child over a page of its size.
V9ProgramBrowserViewController* showBrowser(ShotContext& c, int mode, int type, int position, int tab) {
    useTemporaryHome(c);
    AppEnvironment* environment = startEditBuffer(c, "Evening Set");
    if (CV9Host* host = environment->getHost()) host->setMode(mode, 1);
    auto* page = new ui::View(QRectF(QPointF(0, 0), QSizeF(kPageArea)));
    page->setBackgroundColor(QColor(52, 58, 64));
    auto* placeholder = new ui::View(QRectF(24, 60, 420, 440));
    placeholder->setBackgroundColor(QColor(90, 100, 84));
    page->addSubview(placeholder);
    c.content()->addSubview(page);

    auto* browser = new V9ProgramBrowserViewController(page);
    browser->setEnvironment(environment);
    browser->view()->setFrame(page->bounds());
    browser->view()->setHidden(true);
    page->addSubview(browser->view());
    c.advance(0); // the new session's reports arrive before the browse starts
    browser->setBrowserPosition(position);
    browser->setBrowserType(type);
    browser->setBrowserTab(tab);
    browser->startBrowse();
    c.advance(0.5);
    return browser;
}

ZEM_SHOT_SCREEN("browser/combination-card", "the program browser full width on CARD for a combination",
                kPageArea,
                [](ShotContext& c) { showBrowser(c, kHostModeCombination, kBrowserCombination, 0, 0); });

ZEM_SHOT_SCREEN("browser/drumsound-right", "the drum-sound browser in the right half with its back plate",
                kPageArea, [](ShotContext& c) { showBrowser(c, kHostModeProgram, kBrowserDrumSound, 2, 0); });

ZEM_SHOT_SCREEN("browser/write-program", "the program browser in write mode, WRITE marked", kPageArea,
                [](ShotContext& c) {
                    V9ProgramBrowserViewController* browser =
                        showBrowser(c, kHostModeProgram, kBrowserProgram, 0, 0);
                    browser->toggleWriting();
                    c.advance(0.5);
                });

} // namespace
} // namespace zem::shot
