// The Save As dialog of the file menu: a name, the session's at first; OK saves the
// session under it as a new file that becomes the session. A save that fails is told
// in an alert whose OK closes; the session keeps its old file. Main thread.
#pragma once

#include "app/documents/V9NameDialogViewController.h"

namespace zem {

class V9FileSaveAsDialogViewController : public V9NameDialogViewController {
    Q_OBJECT
public:
    static constexpr char kAlertTitle[] = "OVRA Zem";

    explicit V9FileSaveAsDialogViewController(QObject* parent = nullptr);

protected:
    QString initialText() const override;
    void acceptName(const QString& name, std::function<void()> done) override;
};

} // namespace zem
