// files/menu, files/menu-dark and files/syx-alert: the file menu in its popover, in
// the light and a dark desktop palette, and the SysEx confirmation over it.
#include "app/documents/V9FileMenuViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewHost.h"
#include "screens/EngineShot.h"
#include "screens/files/FileScreens.h"

#include <QApplication>

namespace zem::shot {
namespace {

const QSize kScreenSize(340, 480);

V9FileMenuViewController* showMenu(ShotContext& c) {
    useTemporaryHome(c);
    AppEnvironment* environment = startEditBuffer(c, "Evening Set");
    auto* menu = new V9FileMenuViewController;
    menu->setEnvironment(environment);
    presentInPopover(c, menu);
    return menu;
}

ZEM_SHOT_SCREEN(
    "files/menu", "the file menu with its seven rows", kScreenSize, [](ShotContext& c) { showMenu(c); },
    true);

ZEM_SHOT_SCREEN(
    "files/menu-dark", "the file menu under a dark desktop palette", kScreenSize,
    [](ShotContext& c) {
        QApplication::setPalette(darkPalette());
        showMenu(c);
    },
    true);

ZEM_SHOT_SCREEN(
    "files/syx-alert", "the SysEx confirmation over the file menu", kScreenSize,
    [](ShotContext& c) {
        V9FileMenuViewController* menu = showMenu(c);
        c.host().settle();
        menu->pendingSyxPath = QStringLiteral("/tmp/programs.syx");
        menu->popAlert(3); // a program dump
        c.showDialog(c.host().openAlert());
    },
    true);

} // namespace
} // namespace zem::shot
