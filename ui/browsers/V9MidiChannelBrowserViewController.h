// The popover list of the 16 MIDI channels ("1" to "16"): the channel in use selected
// and centred on the first layout, every chosen row reported to the delegate at once.
// It stays open and never touches the engine; the presenting page closes it and
// applies the channel. Main thread.
#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace zem {

class V9MidiChannelBrowserViewControllerDelegate;

class V9MidiChannelBrowserViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 160;  // points
    static constexpr double kHeight = 704; // points
    static constexpr int kChannelCount = 16;

    explicit V9MidiChannelBrowserViewController(QObject* parent = nullptr);

    // The row of the channel in use, 0-15 (channel n + 1 is shown).
    void setChannel(int channel) { row = channel; }
    int channel() const { return row; }
    // Not owned; forgotten when the delegate, if it is a QObject, is deleted.
    void setDelegate(V9MidiChannelBrowserViewControllerDelegate* delegate);
    V9MidiChannelBrowserViewControllerDelegate* delegate() const;
    ui::TableView* channelTableView() const { return table; }

    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void updateChannelSelection();
    ui::TableCell* cellFor(ui::TableView& tableView, const ui::IndexPath& path);
    void rowChosen(const ui::IndexPath& path);

    int row = 0;
    bool layouted = false;
    V9MidiChannelBrowserViewControllerDelegate* delegate_ = nullptr; // not owned
    QPointer<QObject> delegateGuard;
    bool delegateIsObject = false;
    ui::TableView* table = nullptr; // in the root view
};

} // namespace zem
