// fx/router-modes: the effect routing panel at 938 x 246 in each of its seven modes
// with both effects on and FX 1 selected, and mode 2 at 740 x 246 with FX 2 selected
// and switched off.
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxRouter.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

constexpr double kMargin = 24;        // points
constexpr double kColumnGap = 40;     // points
constexpr double kCaptionHeight = 16; // points
constexpr double kRowPitch = 290;     // points: caption, panel and gap
constexpr QSizeF kPanel(938, 246);    // points
constexpr double kNarrowWidth = 740;  // points

FxRouter* panel(ui::View* page, int column, int row, double width, const QString& caption, int mode) {
    const double x = kMargin + column * (kPanel.width() + kColumnGap);
    const double y = kMargin + row * kRowPitch;
    page->addSubview(F::generateGrayFunctionLabelAt(QRectF(x, y, width, kCaptionHeight), caption));
    auto* router = new FxRouter(QRectF(x, y + kCaptionHeight + 4, width, kPanel.height()));
    page->addSubview(router);
    router->setMode(mode);
    router->setPan1(51);
    router->setPan2(51);
    router->setBusCount(2);
    router->setBus2(2);
    router->updateUI();
    return router;
}

void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());
    const char* names[7] = {"combination, serial",   "combination, parallel",    "multi, serial",
                            "multi, parallel",       "insert, single or double", "drum program, serial",
                            "drum program, parallel"};
    for (int mode = 0; mode < 7; ++mode)
        panel(page, mode / 4, mode % 4, kPanel.width(),
              QStringLiteral("mode %1: %2").arg(mode).arg(QString::fromLatin1(names[mode])), mode);
    FxRouter* narrow =
        panel(page, 1, 3, kNarrowWidth, QStringLiteral("mode 2 at 740 points: FX 2 selected and off"), 2);
    narrow->setIsFx2On(false);
    narrow->setIsFx1Selected(false);
    narrow->setIsFx2Selected(true);
    narrow->updateUI();
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("fx/router-modes"),
                QStringLiteral("the effect routing panel in its seven modes and at a narrower width"),
                QSize(1964, 1184), build);

} // namespace zem::shot
