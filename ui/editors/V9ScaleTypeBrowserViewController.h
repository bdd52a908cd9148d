// The popover list of the 16 tuning scale types ("Equal Temp" to "User 12"): the type
// in use selected and centred on the first layout, every chosen row reported to the
// delegate at once. It stays open and never touches the engine; the global page
// applies the type. Main thread.
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace zem {

class V9ScaleTypeBrowserViewControllerDelegate;

class V9ScaleTypeBrowserViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 250;  // points
    static constexpr double kHeight = 704; // points

    explicit V9ScaleTypeBrowserViewController(QObject* parent = nullptr);

    // The row of the type in use, 0-15; any other value selects nothing.
    void setType(int type) { selectedType = type; }
    int type() const { return selectedType; }
    // Not owned; forgotten when the delegate, if it is a QObject, is deleted.
    void setDelegate(V9ScaleTypeBrowserViewControllerDelegate* delegate);
    V9ScaleTypeBrowserViewControllerDelegate* delegate() const;
    ui::TableView* scaleTypeTableView() const { return table; }
    bool isLayouted() const { return layouted; }

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    ui::TableCell* cellFor(ui::TableView& tableView, const ui::IndexPath& path);
    void rowChosen(const ui::IndexPath& path);

    int selectedType = 0;
    bool layouted = false;
    V9ScaleTypeBrowserViewControllerDelegate* delegate_ = nullptr; // not owned
    QPointer<QObject> delegateGuard;
    bool delegateIsObject = false;
    ui::TableView* table = nullptr; // in the root view
};

} // namespace zem
