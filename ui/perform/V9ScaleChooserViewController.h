// The scale chooser: a popover of five narrow lists side by side that set the
// performance scale's type, key, octave position, octave range and steps. A tap calls
// the scale host's setter; the host's notifications reselect every list, so changes
// made anywhere else (the compact panel's octave keys, a restored session) show at
// once. Follows the desktop's light or dark palette. Main thread.
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPointer>
#include <vector>

namespace zem {

class ScaleHost;

class V9ScaleChooserViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double scaleTableWidth = 114; // points
    static constexpr double keyTableWidth = 69;    // points
    static constexpr double tableViewInterval = 1; // points
    static constexpr double kRowHeight = 28, kHeaderHeight = 20;
    static constexpr double kWidth = scaleTableWidth + 4 * keyTableWidth + 4 * tableViewInterval; // 394
    static constexpr double kHeight = 540;

    explicit V9ScaleChooserViewController(QObject* parent = nullptr);
    ~V9ScaleChooserViewController() override;

    ScaleHost* scale() const { return scaleHost; }
    // Not owned; null: empty lists. Reloads the lists when the host differs and the view is loaded.
    void setScale(ScaleHost* scale);

    ui::TableView* typeTableView() const { return typeTable; }
    ui::TableView* keyTableView() const { return keyTable; }
    ui::TableView* octRangeTableView() const { return rangeTable; }
    ui::TableView* numStepsTableView() const { return stepsTable; }
    ui::TableView* octPositionTableView() const { return positionTable; }

    void reloadAllTables();
    void reloadTablesWithScrollPosition(ui::ScrollPosition position);
    void selectTypeRow(ui::ScrollPosition position, bool animated);
    void selectKeyRow(ui::ScrollPosition position, bool animated);
    void selectOctRangeRow(ui::ScrollPosition position, bool animated);
    void selectNumStepsRow(ui::ScrollPosition position, bool animated);
    void selectOctPositionRow(ui::ScrollPosition position, bool animated);

    static bool isDarkMode();
    static QColor retrieveLabelColor();            // white when dark, else black
    static QColor retrieveHighlightedLabelColor(); // black
    static QColor retrieveBackgroundColor();       // the desktop's background

    void appearanceDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class Column { Type, Key, OctPosition, OctRange, Steps };

    void setUpOutlets();
    void layoutTableViews();
    void tearDownOutlets();
    void addObserver();
    void removeObserver();
    ui::TableView* makeTable(Column column);
    int rowCount(Column column) const;
    QString rowText(Column column, int row) const;
    int selectedRow(Column column) const; // -1: none
    void rowTapped(Column column, int row);
    ui::TableCell* cellFor(ui::TableView& table, Column column, const ui::IndexPath& path);
    ui::View* headerFor(Column column);
    void select(ui::TableView* table, Column column, ui::ScrollPosition position, bool animated);

    ScaleHost* scaleHost = nullptr; // not owned
    // Owned by the view tree; left to right: type, key, octave position, octave range, steps.
    QPointer<ui::TableView> typeTable;
    QPointer<ui::TableView> keyTable;
    QPointer<ui::TableView> rangeTable;
    QPointer<ui::TableView> stepsTable;
    QPointer<ui::TableView> positionTable;
    std::vector<ObserverToken> observers;
    bool darkShown = false; // the palette the lists were last filled for
};

} // namespace zem
