// controls/envelope: the envelope graph editor alone, in mode 0 (levels -99..99, the
// sustain point selected) and in the pitch shape (the start point selected), each on
// the envelope background.
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditView.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

// Builds one titled editor and returns it already added to the page, so the caller only supplies
// the shape. The title sits 20 above the frame. The coloured plate and the editor share one frame,
// and the plate is added first so that it shows through the editor's transparent background.
EnvelopeEditView* editorAt(ui::View* page, const QRectF& frame, const QString& title) {
    page->addSubview(F::generateGrayFunctionLabelAt(QRectF(frame.x(), frame.y() - 20, 300, 14), title));
    auto* back = new ui::View(frame);
    back->setBackgroundColor(F::envelopeBackgroundColor());
    page->addSubview(back);
    auto* e = new EnvelopeEditView(frame);
    e->setBackgroundColor(Qt::transparent);
    e->setIsDrawZeroLine(true);
    e->setMinLevel(-99);
    e->setMaxLevel(99);
    page->addSubview(e);
    return e;
}

void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());

    EnvelopeEditView* amp =
        editorAt(page, QRectF(24, 40, 348, 122), QStringLiteral("mode 0, sustain selected"));
    amp->setTimes({0, 20, 45, 30, 60});
    amp->setLevels({0, 99, 40, 55, -30});
    // Times and levels are parallel lists of five points, so they must stay the same length.
    amp->updateUI();
    // Points count from 0: index 3 is the one with time 30 and level 55, which the title calls
    // sustain.
    amp->setPoint(3);

    EnvelopeEditView* pitch =
        editorAt(page, QRectF(24, 206, 348, 122), QStringLiteral("pitch shape, start selected"));
    pitch->setMode(1);
    pitch->setTimes({0, 25, 40, 0, 50});
    pitch->setLevels({-60, 70, 0, 0, 35});
    pitch->updateUI();
    // Index 0 is the start point, here at level -60.
    pitch->setPoint(0);
}

ZEM_SHOT_SCREEN(QStringLiteral("controls/envelope"),
                QStringLiteral("envelope editor in mode 0 and in the pitch shape, a point selected"),
                QSize(396, 352), build);

} // namespace
} // namespace zem::shot
