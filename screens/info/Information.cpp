// info/popover-en, info/popover-ja: the information screen from our own info.json in
// English and in Japanese, in a navigation controller as a popover from the main
// screen's information button; info/manual: the manual row chosen, the help view with
// its two pages full screen over the popover.
#include "app/V9LocalizedMessage.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "screens/ShotScreen.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/info/V9InformationViewController.h"

namespace zem::shot {
namespace {

V9InformationViewController* presentInformation(ShotContext& c, const QString& language) {
    V9LocalizedMessage::setPreferredLanguagesForTesting(QStringList{language});
    auto* page = new ui::ViewController;
    c.host().setRootViewController(page);
    ui::View* content = c.content();
    content->setBackgroundColor(QColor(32, 36, 41));
    c.host().rootView()->bringSubviewToFront(content);
    c.host().setPresentationSurface(content);
    // Where the main screen's information button sits, at the mode bar's left end.
    ui::Button* button = V9UIFactory::generateTitledButtonAt(QRectF(12, 10, 44, 32), QStringLiteral("i"), 18);
    content->addSubview(button);
    auto* info = new V9InformationViewController;
    ui::PresentationOptions o;
    o.sourceView = button;
    page->present(new ui::NavigationController(info), o, false);
    c.advance(0.5);
    return info;
}

ZEM_SHOT_SCREEN(QStringLiteral("info/popover-en"), QStringLiteral("information screen in English"),
                QSize(1024, 768), [](ShotContext& c) { presentInformation(c, QStringLiteral("en-US")); });

ZEM_SHOT_SCREEN(QStringLiteral("info/popover-ja"), QStringLiteral("information screen in Japanese"),
                QSize(1024, 768), [](ShotContext& c) { presentInformation(c, QStringLiteral("ja-JP")); });

ZEM_SHOT_SCREEN(QStringLiteral("info/manual"), QStringLiteral("the manual in the help view over the popover"),
                QSize(1024, 768), [](ShotContext& c) {
                    V9InformationViewController* info = presentInformation(c, QStringLiteral("en-US"));
                    ui::TableCell* manual = info->tableView()->cellForRowAt({0, 0});
                    if (manual) c.touches().tap(manual, manual->bounds().center(), c.now());
                    c.advance(0.5);
                });

} // namespace
} // namespace zem::shot
