// CV9Host before any Qt header: its members named `slots` clash with the Qt keyword.
#include "engine/host/CV9Host.h"

#include "ui/editors/V9EditorPerformanceViewController.h"

#include "app/bridge/HostEventNames.h"
#include "platform/ui/Label.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/controls/ValueSlider.h"

namespace zem::ui {

namespace {

using Page = V9EditorPerformanceViewController;

// One row drives everything a column needs: setupOutlets reads the caption, position and handler
// from it, and slider() finds the slider array through it. The member pointers let one loop fill
// eight separately named arrays.
struct Column {
    const char* caption;
    int id; // track parameter
    std::array<ValueSlider*, 8> Page::*sliders;
    void (Page::*handler)(Control*);
};

// Left to right; resonance stands left of cutoff although its id is higher.
constexpr Column kColumns[Page::kColumnCount] = {
    {"OSC BALANCE", 18, &Page::oscSliders, &Page::oscValueChanged},
    {"RESONANCE", 20, &Page::rezSliders, &Page::rezValueChanged},
    {"CUTOFF", 19, &Page::cutSliders, &Page::cutValueChanged},
    {"VDF EG INT", 21, &Page::egiSliders, &Page::egiValueChanged},
    {"ATTACK TIME", 22, &Page::atkSliders, &Page::atkValueChanged},
    {"DECAY TIME", 23, &Page::dcySliders, &Page::dcyValueChanged},
    {"RELEASE TIME", 24, &Page::relSliders, &Page::relValueChanged},
    {"IFX BALANCE", 25, &Page::balSliders, &Page::balValueChanged},
};

// Compares the table with kColumnIds at compile time. setupOutlets walks kColumns while updateUI
// walks kColumnIds, so reordering just one of them stops the build. The ids repeated in the
// handlers below are not covered and must be changed by hand.
constexpr bool idsInColumnOrder() {
    for (int k = 0; k < Page::kColumnCount; ++k)
        if (kColumns[k].id != Page::kColumnIds[static_cast<size_t>(k)]) return false;
    return true;
}
static_assert(idsInColumnOrder());

// Returns a pointer into the static table, or null for an id outside 18-25; slider() relies on
// that null to reject foreign ids.
const Column* columnOf(int id) {
    for (const Column& c : kColumns)
        if (c.id == id) return &c;
    return nullptr;
}

constexpr double kColumnX = 12;      // points, column 0
constexpr double kColumnPitch = 114; // points
constexpr double kColumnWidth = 108; // points
constexpr double kCaptionY = 8;
constexpr double kCaptionHeight = 12;
constexpr double kSliderY = 25; // in the row
constexpr double kSliderHeight = 32;
constexpr int kOffsetMin = -50;
constexpr int kOffsetResolution = 101; // -50..+50

// Row 0 holds the captions (its controls in a view at y 4, 67.25 high); rows 1-7 lie
// at 6 + 67.25 i and are 65.25 high.
constexpr double kRowPitch = 67.25;
// Two points less than the pitch, which leaves a gap between rows. Row 7 starts at 6 + 67.25 * 7 =
// 476.75 and ends at 542, exactly kContentHeight.
constexpr double kRowHeight = 65.25;
constexpr double kRowY = 6;

// Column 7 starts at 12 + 114 * 7 = 810 and ends at 918, inside the content width of 938.
double columnX(int column) {
    return kColumnX + kColumnPitch * column;
}

} // namespace

V9EditorPerformanceViewController::V9EditorPerformanceViewController(QObject* parent)
    : V9EditorViewController(kPage, parent) {}

void V9EditorPerformanceViewController::loadView() {
    setView(new View(QRectF(0, 0, kContentWidth, kContentHeight)));
}

// The track is checked before it is used as an index. The arrays start out filled with null, so a
// valid track and id also give null until setupOutlets has stored the sliders.
ValueSlider* V9EditorPerformanceViewController::slider(int track, int id) const {
    const Column* c = columnOf(id);
    if (!c || track < 0 || track > 7) return nullptr;
    return (this->*(c->sliders))[static_cast<size_t>(track)];
}

void V9EditorPerformanceViewController::setupOutlets() {
    prepareTrackRowRoot();
    View* root = view();
    for (int k = 0; k < kColumnCount; ++k)
        root->addSubview(
            V9UIFactory::generateFunctionLabelAt(QRectF(columnX(k), kCaptionY, kColumnWidth, kCaptionHeight),
                                                 kColumns[k].caption, Qt::AlignHCenter));

    TrackRowLayout layout;
    layout.firstHeight = kRowY + kRowPitch; // rows 1-7 start at 6 + 67.25 i
    rows = buildTrackRows(root, layout, [this](View* row, int track) {
        for (int k = 0; k < kColumnCount; ++k) {
            const Column& c = kColumns[k];
            ValueSlider* s =
                V9UIFactory::generateSliderAt(QRectF(columnX(k), kSliderY, kColumnWidth, kSliderHeight));
            s->setMinValue(kOffsetMin);
            s->setResolution(kOffsetResolution);
            // columnValueChanged takes the track from this tag, as the handlers know only their
            // column.
            s->setTag(track);
            // Capturing c by reference is sound because it refers to an element of the static
            // kColumns, which outlives the slider.
            s->addTarget(this, ValueChanged,
                         [this, &c](Control* sender, ControlEvent) { (this->*(c.handler))(sender); });
            row->addSubview(s);
            (this->*(c.sliders))[static_cast<size_t>(track)] = s;
        }
    });
    // Row 0 keeps the frame it got from buildTrackRows. The others are placed on the exact grid:
    // row 1 at 73.25, row 2 at 140.5.
    for (int track = 1; track < 8; ++track) {
        View* row = rows[static_cast<size_t>(track)];
        row->setFrame(QRectF(0, kRowY + kRowPitch * track, kContentWidth, kRowHeight));
    }
    // Comes last, since slider() finds only sliders that are already stored.
    updateUI();
}

void V9EditorPerformanceViewController::updateUI() {
    if (!isViewLoaded() || !host()) return;
    for (int track = 0; track < 8; ++track)
        for (int id : kColumnIds) updateUITrackParameter(track, id);
}

void V9EditorPerformanceViewController::updateUITrackParameter(int track, int id) {
    if (!host()) return;
    // A null slider covers both an id this page does not show and a page whose sliders are not
    // built yet.
    if (ValueSlider* s = slider(track, id)) s->setValue(host()->getTrackParameter(track, id, 0, 0));
}

void V9EditorPerformanceViewController::setTrackParameter(int track, int id, int value) {
    if (!host()) return;
    // The qualified name is needed: a plain call would enter this method again without end.
    V9EditorViewController::setTrackParameter(track, id, value);
    // Reads the value back from the host, so the slider shows what the host holds rather than what
    // was asked for.
    updateUITrackParameter(track, id);
}

// Dragging the RESONANCE slider of row 3 to -12 arrives here with id 20 and becomes
// setTrackParameter(3, 20, -12). A sender that is not a ValueSlider is ignored.
void V9EditorPerformanceViewController::columnValueChanged(Control* sender, int id) {
    if (auto* s = dynamic_cast<ValueSlider*>(sender)) setTrackParameter(s->tag(), id, s->value());
}

void V9EditorPerformanceViewController::oscValueChanged(Control* sender) {
    columnValueChanged(sender, 18);
}
void V9EditorPerformanceViewController::rezValueChanged(Control* sender) {
    columnValueChanged(sender, 20);
}
void V9EditorPerformanceViewController::cutValueChanged(Control* sender) {
    columnValueChanged(sender, 19);
}
void V9EditorPerformanceViewController::egiValueChanged(Control* sender) {
    columnValueChanged(sender, 21);
}
void V9EditorPerformanceViewController::atkValueChanged(Control* sender) {
    columnValueChanged(sender, 22);
}
void V9EditorPerformanceViewController::dcyValueChanged(Control* sender) {
    columnValueChanged(sender, 23);
}
void V9EditorPerformanceViewController::relValueChanged(Control* sender) {
    columnValueChanged(sender, 24);
}
void V9EditorPerformanceViewController::balValueChanged(Control* sender) {
    columnValueChanged(sender, 25);
}

std::vector<V9EditorViewController::Observer> V9EditorPerformanceViewController::observers() {
    // The page stays across a change between combination and multi mode and of the
    // combination or multi, so those redraw it too: it would go on showing the previous
    // tracks' offsets.
    auto refresh = [this](const Notification&) { updateUI(); };
    // A parameter report takes the narrower path through trackParameterChanged; the other three
    // events reread all 64 sliders.
    return {{V9HostEventTrackParameterDidChange, [this](const Notification& n) { trackParameterChanged(n); }},
            {V9HostEventModeDidChange, refresh},
            {V9HostEventCombinationDidChange, refresh},
            {V9HostEventProgramDidChange, refresh}};
}

} // namespace zem::ui
