// fx/signal-paths: the signal-path drawing of all 35 effect types with their path
// labels, lit as while the effect is on, seven to a row, each under its type name.
#include "platform/ui/Label.h"
#include "screens/ShotScreen.h"
#include "ui/browsers/EffectTypeNames.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxPathBackView.h"
#include "ui/editors/FxTables.h"

namespace zem::shot {
namespace {

using F = zem::V9UIFactory;

constexpr int kColumns = 7;
constexpr int kCellWidth = 264;
constexpr int kCellHeight = 236;
// Rounds up so that a part-filled last row still gets its height: 35 types give (35 + 6) / 7 = 5
// rows, and a page of 1848 x 1180.
constexpr int kRows = (kFxTypeCount + kColumns - 1) / kColumns;

void build(ShotContext& c) {
    ui::View* page = c.content();
    page->setBackgroundColor(F::subgroupBackgroundColor());
    for (int type = 0; type < kFxTypeCount; ++type) {
        // Remainder and integer division give column and row: type 9 is in column 2, row 1, so its
        // cell starts at x 528, y 236.
        const double x = (type % kColumns) * kCellWidth, y = (type / kColumns) * kCellHeight;
        page->addSubview(F::generateGrayFunctionLabelAt(QRectF(x + 8, y + 4, kCellWidth - 16, 14),
                                                        QString::number(type) + QStringLiteral(" ") +
                                                            EffectTypeNames::name(type)));
        auto* path = new FxPathBackView(QRectF(x, y + 12, kCellWidth, kCellHeight - 12));
        path->setFxType(type);
        path->setModLineColor(FxPathBackView::litColor());
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectPathLabel& row = FxPathLabels(type, slot);
            if (!row.shown) continue;
            // The table's frames are used unshifted because the label becomes a subview of the
            // path view, not of the page. Its background has the colour of the lit lines, so the
            // text is black.
            auto* label = new ui::Label(QRectF(row.frame.x, row.frame.y, row.frame.width, row.frame.height),
                                        QString::fromUtf8(row.text));
            label->setFont(F::functionLabelFont());
            label->setTextAlignment(Qt::AlignCenter);
            label->setTextColor(Qt::black);
            label->setBackgroundColor(FxPathBackView::litColor());
            path->addSubview(label);
        }
        // Comes after the type, the line colour and the labels are in place, so the refresh works
        // on the finished set-up.
        path->updateUI();
        page->addSubview(path);
    }
}

} // namespace

ZEM_SHOT_SCREEN(QStringLiteral("fx/signal-paths"),
                QStringLiteral("the signal path and path labels of all 35 effect types"),
                QSize(kColumns* kCellWidth, kRows* kCellHeight), build);

} // namespace zem::shot
