// choosers/effect-34, choosers/midi-channel-15 and choosers/scale-type-15: the
// effect-type chooser opened for type 34 (Compressor), the MIDI-channel chooser opened
// for channel row 15 ("16") and the tuning scale-type list opened for type 15 ("User
// 12"), each in a navigation controller as a popover from a button of a page.
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "screens/ShotScreen.h"
#include "ui/browsers/V9FxBrowserViewController.h"
#include "ui/browsers/V9MidiChannelBrowserViewController.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/V9ScaleTypeBrowserViewController.h"

namespace zem::shot {
namespace {

// A page background with one slot button at `buttonFrame`, from which `chooser` opens.
void presentFromButton(ShotContext& c, ui::ViewController* chooser, const QRectF& buttonFrame,
                       const QString& buttonTitle) {
    auto* page = new ui::ViewController;
    c.host().setRootViewController(page);
    ui::View* content = c.content();
    content->setBackgroundColor(QColor(32, 36, 41));
    c.host().rootView()->bringSubviewToFront(content);
    c.host().setPresentationSurface(content);
    ui::Button* button = V9UIFactory::generateFxButtonAt(buttonFrame, buttonTitle);
    content->addSubview(button);
    ui::PresentationOptions o;
    o.sourceView = button;
    page->present(new ui::NavigationController(chooser), o, false);
    c.advance(0.5);
}

ZEM_SHOT_SCREEN(QStringLiteral("choosers/effect-34"),
                QStringLiteral("effect-type chooser opened for Compressor"), QSize(1024, 768),
                [](ShotContext& c) {
                    auto* chooser = new V9FxBrowserViewController;
                    chooser->setupBrowser(true, 0, 34);
                    presentFromButton(c, chooser, QRectF(40, 360, 180, 36), QStringLiteral("Compressor"));
                });

ZEM_SHOT_SCREEN(QStringLiteral("choosers/midi-channel-15"),
                QStringLiteral("MIDI-channel chooser opened for 16"), QSize(1024, 768), [](ShotContext& c) {
                    auto* chooser = new V9MidiChannelBrowserViewController;
                    chooser->setChannel(15);
                    presentFromButton(c, chooser, QRectF(40, 360, 80, 36), QStringLiteral("16"));
                });

ZEM_SHOT_SCREEN(QStringLiteral("choosers/scale-type-15"),
                QStringLiteral("tuning scale-type list opened for User 12"), QSize(1024, 768),
                [](ShotContext& c) {
                    auto* chooser = new V9ScaleTypeBrowserViewController;
                    chooser->setType(15);
                    presentFromButton(c, chooser, QRectF(40, 360, 208, 26), QStringLiteral("User 12"));
                });

} // namespace
} // namespace zem::shot
