// gallery/popover: a sectioned table and a part-scrolled grid under a popover that
// holds a navigation controller (a title and a Done item) pointing at its button.
// gallery/alert: an alert with a selected text field over the gallery.
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "screens/ShotScreen.h"

#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

namespace zem::shot {
namespace {

using namespace zem::ui;

// Alpha 153 of 255 is 60 percent, so the backdrop's gradient shows through the plates.
const QColor kPlate(66, 80, 52, 153);
const QColor kValue(216, 255, 134);
const QColor kTitle(255, 255, 255, 230);

class Backdrop : public View {
public:
    using View::View;
    // Fills the whole bounds and ignores the rectangle passed in, so the gradient keeps the same
    // span however much is being redrawn.
    void draw(QPainter& p, const QRectF&) override {
        QLinearGradient g(bounds().topLeft(), bounds().bottomLeft());
        g.setColorAt(0, QColor(34, 40, 30));
        g.setColorAt(1, QColor(8, 10, 8));
        p.fillRect(bounds(), g);
    }
};

// A numbered pad of the grid, lit when selected.
class PadCell : public GridCell {
public:
    // The identifier has to match the one padGrid dequeues with, or its cells would not be found
    // for reuse. The label's 79 x 79 frame likewise repeats the grid's item size and must change
    // with it.
    PadCell() : GridCell(QStringLiteral("pad")) {
        label = new Label(QRectF(0, 0, 79, 79));
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(font(QStringLiteral("Futura-Medium"), 18));
        label->setTextColor(kTitle);
        addSubview(label);
        setCornerRadius(6);
    }
    // The base class records the state first, then the colour follows it. The constructor sets no
    // background, so a pad gets its plate colour through this call.
    void setSelected(bool selected) override {
        GridCell::setSelected(selected);
        setBackgroundColor(selected ? QColor(132, 177, 39) : kPlate);
    }
    Label* label;
};

TableView* sessionTable(const QRectF& frame) {
    auto* table = new TableView(frame);
    table->setBackgroundColor(QColor(20, 24, 18, 220));
    table->setCornerRadius(8);
    table->setIndicatorStyle(IndicatorStyle::White);
    table->setSeparatorColor(QColor(255, 255, 255, 40));
    table->setHeaderTextColor(kValue);
    table->setSeparatorInset(15);
    table->sectionCount = [] { return 2; };
    // These counts must match the lengths of the two name arrays below, which are indexed by row
    // without a check. With the heights further down the rows take 4 x 42 + 6 x 52 = 480 of the
    // table's 560 points, which leaves 80 for the two headers.
    table->rowCount = [](int s) { return s == 0 ? 4 : 6; };
    table->headerTitle = [](int s) {
        return s == 0 ? QStringLiteral("SESSIONS") : QStringLiteral("LIBRARIES");
    };
    table->heightForRow = [](const IndexPath& p) { return p.section == 0 ? 42.0 : 52.0; };
    table->cellForRow = [](TableView& t, const IndexPath& p) {
        // A null answer means that no cell is free for reuse, and a new one is made. The texts and
        // colours are set in both cases, because a reused cell still carries those of its former
        // row.
        TableCell* cell = t.dequeueCell(QStringLiteral("row"));
        if (!cell) cell = new TableCell(TableCellStyle::Subtitle, QStringLiteral("row"));
        static const char* sessions[] = {"Night Drive", "Rehearsal 3", "Open Air", "Empty Session"};
        static const char* libraries[] = {"Factory Cards", "Drums", "Basses", "Pads", "Leads", "Shared Copy"};
        cell->textLabel()->setText(QString::fromLatin1(p.section == 0 ? sessions[p.row] : libraries[p.row]));
        cell->textLabel()->setTextColor(kTitle);
        cell->textLabel()->setHighlightedTextColor(QColor(20, 24, 18));
        cell->detailTextLabel()->setHighlightedTextColor(QColor(20, 24, 18, 170));
        // The library counts are made up from the row: row 0 reads 16 cards, row 5 reads 96.
        cell->detailTextLabel()->setText(p.section == 0 ? QStringLiteral("Saved today")
                                                        : QStringLiteral("%1 cards").arg(16 * (p.row + 1)));
        cell->detailTextLabel()->setTextColor(QColor(255, 255, 255, 140));
        return cell;
    };
    // The callbacks are set before the reload that relies on them, and the selection follows once
    // the rows are known. {0, 1} is Rehearsal 3, which shows the dark highlighted text colours.
    table->reloadData();
    table->selectRow({0, 1}, false, ScrollPosition::None);
    return table;
}

GridView* padGrid(const QRectF& frame) {
    auto* grid = new GridView(frame);
    grid->setIndicatorStyle(IndicatorStyle::White);
    grid->itemCount = [] { return 44; };
    grid->cellForItem = [](GridView& g, int i) {
        // The cast is unchecked. It holds because PadCell is the only cell this grid creates under
        // the identifier "pad".
        auto* cell = static_cast<PadCell*>(g.dequeueCell(QStringLiteral("pad")));
        if (!cell) cell = new PadCell;
        cell->label->setText(QString::number(i + 1));
        return cell;
    };
    // With the spacing of 1 a pad takes 80 points, so the 160-point height given by the gallery
    // holds two rows (79 + 1 + 79 = 159).
    grid->setItemSize(QSizeF(79, 79));
    grid->setSpacing(1, 1);
    // Index 9 is the pad numbered 10, as the labels count from 1. The offset is set last, so it
    // decides what is visible: 200 / 80 = 2.5 columns, which cuts the leftmost visible pads in
    // half.
    grid->selectItem(9, false, ScrollPosition::None);
    grid->setContentOffset(QPointF(200, 0));
    return grid;
}

// The popover's first page: a short list of choices with a mode switch on top.
class ChoiceController : public ViewController {
protected:
    // Builds the page at the same 350 x 420 that the screen below gives as preferred size. The
    // switch and its margin take the top 48 points, the table the other 372; the resizing masks
    // let both follow if the popover gets another size.
    void loadView() override {
        auto* v = new View(QRectF(0, 0, 350, 420));
        v->setBackgroundColor(systemColor());
        auto* modes = new SegmentedControl(
            {QStringLiteral("Sounds"), QStringLiteral("Drum Kits"), QStringLiteral("Favourites")},
            QRectF(15, 10, 320, 29));
        modes->setSelectedSegmentIndex(0);
        modes->setAutoresizingMask(FlexibleWidth);
        v->addSubview(modes);
        auto* table = new TableView(QRectF(0, 48, 350, 372));
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Must equal the number of names below, which are indexed unchecked. Twelve rows of 42
        // points make 504, more than the table's 372, so the list can scroll.
        table->rowCount = [](int) { return 12; };
        table->setRowHeight(42);
        table->cellForRow = [](TableView& t, const IndexPath& p) {
            TableCell* cell = t.dequeueCell(QStringLiteral("c"));
            if (!cell) cell = new TableCell(TableCellStyle::Default, QStringLiteral("c"));
            static const char* names[] = {"Grand Piano",  "Bright Piano",  "Electric Piano", "Harpsichord",
                                          "Vibraphone",   "Marimba",       "Drawbar Organ",  "Nylon Guitar",
                                          "Steel Guitar", "Fingered Bass", "Strings",        "Choir"};
            cell->textLabel()->setText(QString::fromLatin1(names[p.row]));
            return cell;
        };
        table->reloadData();
        table->selectRow({0, 2}, false, ScrollPosition::None);
        v->addSubview(table);
        // Added after the table so that it lies on top, at the right end near the top of the list.
        auto* spinner = new ActivityIndicator(ActivityIndicatorStyle::Gray, QRectF(315, 58, 20, 20));
        spinner->startAnimating();
        v->addSubview(spinner);
        setView(v);
    }
    // Inside the class this name hides the function of the same name in zem::ui, so the call has
    // to be qualified; unqualified, it would find this member, which takes no argument.
    static QColor systemColor() { return ui::systemColor(SystemColor::Background); }
};

ZEM_SHOT_SCREEN(
    QStringLiteral("gallery/popover"),
    QStringLiteral("a sectioned table and a part-scrolled grid under a popover with a navigation bar"),
    QSize(1024, 768), [](ShotContext& context) {
        View* content = context.content();
        context.host().setPresentationSurface(content);
        auto* background = new Backdrop(content->bounds());
        content->addSubview(background);
        content->addSubview(sessionTable(QRectF(24, 24, 320, 560)));
        content->addSubview(padGrid(QRectF(370, 420, 630, 160)));
        // Placed low on the page: the popover's arrow points down at this button, so its 420
        // points of content need the 640 points above.
        auto* source = new Button(QRectF(640, 640, 120, 44));
        source->setTitle(QStringLiteral("SOUND"));
        source->setTitleColor(kValue);
        source->titleLabel()->setFont(font(QStringLiteral("Futura-Medium"), 18));
        source->setBackgroundColor(kPlate);
        source->setCornerRadius(8);
        content->addSubview(source);

        // The presenting screen: a controller whose view is the content's overlay-free layer.
        auto* screen = new ViewController(&context.host());
        screen->view()->setFrame(content->bounds());
        screen->view()->setUserInteractionEnabled(false);
        content->addSubview(screen->view());
        auto* choice = new ChoiceController;
        choice->setTitle(QStringLiteral("Choose Sound"));
        choice->setPreferredContentSize(QSizeF(350, 420));
        auto* nav = new NavigationController(choice);
        // The controller is made before its Done item because the item's handler captures it. The
        // item is pushed straight into a list, so the bar is told of the change by the call that
        // follows.
        choice->navigationItem().rightItems.push_back(BarItem::done([nav] { nav->dismiss(true); }));
        choice->navigationItemChanged();
        PresentationOptions options;
        options.sourceView = source;
        options.arrowDirections = ArrowDown;
        screen->present(nav, options, false);
    });

ZEM_SHOT_SCREEN(QStringLiteral("gallery/alert"),
                QStringLiteral("an alert with a selected text field over the gallery"), QSize(1024, 768),
                [](ShotContext& context) {
                    // The other gallery screen is found by name because its builder is private to
                    // its own source file. If none is registered under that name, the alert is
                    // shown over the plain content.
                    if (const ShotScreen* gallery = findShotScreen(QStringLiteral("gallery/views")))
                        gallery->build(context);
                    auto* alert = new Alert(&context.host(), QStringLiteral("Tempo"),
                                            QStringLiteral("Enter the tempo in beats per minute."));
                    alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel);
                    alert->addAction(QStringLiteral("Set"), AlertActionStyle::Default);
                    // The field is filled through a callback that receives the line edit. Actions
                    // and field are added before the alert opens.
                    alert->addTextField([](QLineEdit* e) {
                        e->setText(QStringLiteral("120.0"));
                        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                    });
                    alert->open();
                    context.showDialog(alert);
                });

} // namespace
} // namespace zem::shot
