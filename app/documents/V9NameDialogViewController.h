// What the New and Save As dialogs of the file menu share: a name field over a
// separator and an OK button (Return in the field acts as OK), 280 x 109 points.
// OK reads the field's text unchanged, acts on the shared edit buffer and then calls
// the close handler, once. Main thread.
#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace zem::ui {
class Button;
class ScrollView;
class TextField;
} // namespace zem::ui

namespace zem {

class V9NameDialogViewController : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 280;  // points
    static constexpr double kHeight = 109; // points

    ~V9NameDialogViewController() override;

    void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }
    void onButtonOKTouchUp();
    static QSizeF retrieveContentSize() { return QSizeF(kWidth, kHeight); }

    ui::ScrollView* scrollView = nullptr;    // the view's; made when the view loads
    ui::TextField* textFieldTitle = nullptr; // the name field
    ui::Button* buttonOK = nullptr;

protected:
    V9NameDialogViewController(const QString& title, QObject* parent);

    // The field's text when the view loads.
    virtual QString initialText() const = 0;
    // Acts on the edit buffer with the typed name; then `done` calls the close handler
    // (a subclass that tells the user something first calls it later).
    virtual void acceptName(const QString& name, std::function<void()> done) = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    std::function<void()> closeHandler;

private:
    QString titleText;
    bool accepted = false;
};

} // namespace zem
