// fx/editors-938 and fx/editors-740: the effect editor as the master- and
// insert-effect pages size it, stacked one per effect type, with a fixed delegate
// that puts every knob near the middle of its range and the selectors on triangle.
#include "screens/ShotScreen.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxEditor.h"
#include "ui/editors/FxEditorDelegate.h"
#include "ui/editors/FxTables.h"

#include <memory>
#include <utility>
#include <vector>

namespace zem::shot {
namespace {

constexpr int kEditorHeight = 234;
constexpr int kGap = 8;

// Answers each parameter with a value inside the range of the row that edits it.
class FixedDelegate : public FxEditorDelegate {
public:
    explicit FixedDelegate(int type) : type(type) {}
    int getFxKnobValue(FxEditor*, int index) override {
        if (type < 0 || type >= kFxTypeCount) return 0;
        for (int slot = 0; slot < kFxSlotCount; ++slot) {
            const EffectKnobDescriptor& row = FxParameterDescriptors(type, slot);
            if (!row.used || row.parameterIndex != index) continue;
            if (row.kind == kFxKnobWaveSelector) return 1;
            return row.minimum + (row.steps * (3 + slot)) / 10;
        }
        return 0;
    }
    int getDryWetKnobValue(FxEditor*, int index) override { return index == 7 ? 50 : 30; }
    void setFxKnobValue(FxEditor*, int, int) override {}
    void setDryWetKnobValue(FxEditor*, int, int) override {}

private:
    int type;
};

// The delegates live as long as the process: the editors keep pointers to them.
FixedDelegate* delegateFor(int type) {
    static std::vector<std::unique_ptr<FixedDelegate>> kept;
    kept.push_back(std::make_unique<FixedDelegate>(type));
    return kept.back().get();
}

void stack(ShotContext& c, int width, const std::vector<std::pair<int, bool>>& editors) {
    ui::View* page = c.content();
    page->setBackgroundColor(Qt::black);
    for (size_t i = 0; i < editors.size(); ++i) {
        auto* editor = new FxEditor(QRectF(0, double(i) * (kEditorHeight + kGap), width, kEditorHeight));
        editor->setDelegate(delegateFor(editors[i].first));
        editor->setFxType(editors[i].first);
        editor->setIsOn(editors[i].second);
        page->addSubview(editor);
    }
}

const std::vector<std::pair<int, bool>> kWide = {{0, true},  {1, true},   {10, true}, {11, true},
                                                 {12, true}, {12, false}, {14, true}, {16, true},
                                                 {20, true}, {26, true},  {30, true}, {34, true}};
const std::vector<std::pair<int, bool>> kNarrow = {{1, true}, {12, true}, {26, true}, {34, true}};

QSize sizeOf(int width, size_t count) {
    return QSize(width, int(count) * (kEditorHeight + kGap) - kGap);
}

} // namespace

ZEM_SHOT_SCREEN(
    QStringLiteral("fx/editors-938"),
    QStringLiteral("effect editors 938 wide: types 0, 1, 10, 11, 12 on and off, 14, 16, 20, 26, 30, 34"),
    sizeOf(938, kWide.size()), [](ShotContext& c) { stack(c, 938, kWide); });

ZEM_SHOT_SCREEN(QStringLiteral("fx/editors-740"),
                QStringLiteral("effect editors 740 wide: types 1, 12, 26, 34"), sizeOf(740, kNarrow.size()),
                [](ShotContext& c) { stack(c, 740, kNarrow); });

} // namespace zem::shot
