// The New dialog of the file menu: a name, "New Session" at first; OK starts a new
// session under it at once (no question about unsaved changes). Main thread.
#pragma once

#include "app/documents/V9NameDialogViewController.h"

namespace zem {

class V9FileNewDialogViewController : public V9NameDialogViewController {
    Q_OBJECT
public:
    explicit V9FileNewDialogViewController(QObject* parent = nullptr);

protected:
    QString initialText() const override;
    void acceptName(const QString& name, std::function<void()> done) override;
};

} // namespace zem
