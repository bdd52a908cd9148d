// controls/filter-graph: the filter graph editor at cutoff / resonance 0 / 0, 50 / 50
// and 99 / 99, the resonance switch off in the left column and on in the right, each
// on the envelope background as the easy page lays it.
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FilterEditView.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

// Lays out a grid of two columns by three rows. The column picks the resonance switch, and the row
// picks one number used for both cutoff and resonance.
void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());
    const int values[] = {0, 50, 99};
    for (int column = 0; column < 2; ++column) {
        const bool rezsw = column == 1;
        // The columns start at 20 and 440; with graphs 390 wide this leaves a gap of 30.
        const double x = 20 + column * 420;
        page->addSubview(F::generateSubgroupTitleAt(
            QRectF(x, 8, 390, 20), rezsw ? QStringLiteral("Resonance on") : QStringLiteral("Resonance off")));
        for (int row = 0; row < 3; ++row) {
            const QRectF frame(x, 50 + row * 200, 390, 162);
            // The plate goes into the page before the transparent graph of the same frame,
            // otherwise it would cover the curve.
            auto* back = new ui::View(frame);
            back->setBackgroundColor(F::envelopeBackgroundColor());
            page->addSubview(back);
            auto* filter = new FilterEditView(frame);
            filter->setBackgroundColor(Qt::transparent);
            filter->setCutoff(values[row]);
            filter->setResonance(values[row]);
            filter->setRezsw(rezsw);
            filter->setIsOn(true);
            filter->sw()->label()->setText(QStringLiteral("1"));
            // Called once cutoff, resonance and both switches are set, so the graph is refreshed
            // with the complete state.
            filter->updateUI();
            page->addSubview(filter);
            // The caption starts 4 below its graph: in row 0 the graph ends at 212 and this is
            // 216. The single argument fills both %1 marks.
            page->addSubview(F::generateGrayFunctionLabelAt(
                QRectF(x, 32 + row * 200 + 184, 390, 14),
                QStringLiteral("cutoff %1, resonance %1").arg(values[row]), Qt::AlignHCenter));
        }
    }
}

ZEM_SHOT_SCREEN(QStringLiteral("controls/filter-graph"),
                QStringLiteral("filter graph editor at 0/0, 50/50, 99/99, resonance switch off and on"),
                QSize(850, 660), build);

} // namespace
} // namespace zem::shot
