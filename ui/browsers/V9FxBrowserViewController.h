// The popover list from which a page picks the effect type (0-34) of a master or
// insert effect slot: four sections by kind, the type in use selected and centred on
// the first layout, every chosen row reported to the delegate at once. It stays open
// and never touches the engine; the presenting page closes it and applies the type.
// Main thread.
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace zem {

class V9FxBrowserViewControllerDelegate;

class V9FxBrowserViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 250;  // points
    static constexpr double kHeight = 704; // points

    explicit V9FxBrowserViewController(QObject* parent = nullptr);

    // The slot (master or insert, slot number) and the type in use.
    void setupBrowser(bool isMfx, int slot, int index);
    // Not owned; forgotten when the delegate, if it is a QObject, is deleted.
    void setDelegate(V9FxBrowserViewControllerDelegate* delegate);
    V9FxBrowserViewControllerDelegate* delegate() const;

    bool isMfx() const { return mfx; }
    int fxSlot() const { return slot; }
    int fxIndex() const { return index; }         // the type in use, then the type chosen
    int lastFxIndex() const { return lastIndex; } // the type in use when set up
    ui::TableView* fxTableView() const { return table; }

    // The list's sections and the effect type of each row.
    static int sectionCount();
    static int rowCount(int section);
    static QString sectionTitle(int section);
    static int effectTypeAt(const ui::IndexPath& path); // -1 outside the list

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void updateFxSelection();
    ui::TableCell* cellFor(ui::TableView& tableView, const ui::IndexPath& path);
    void rowChosen(const ui::IndexPath& path);

    bool mfx = true;
    int slot = -1;
    int index = 0;
    int lastIndex = -1;
    bool layouted = false;
    V9FxBrowserViewControllerDelegate* delegate_ = nullptr; // not owned
    QPointer<QObject> delegateGuard;
    bool delegateIsObject = false;
    ui::TableView* table = nullptr; // in the root view
};

} // namespace zem
