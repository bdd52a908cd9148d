// An alert on a QDialog, window-modal over its host and opened with open() (never
// exec(), so nothing blocks): a title, a message, actions in the order added and at
// most one text field. Return triggers the Default action, Esc the Cancel one; an
// action's handler runs once, after the dialog closed. An alert without actions
// stays until its owner calls close(). Opening cancels the host's touches. The alert
// deletes itself once closed. Main thread.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;

namespace zem::ui {

class ViewHost;

enum class AlertActionStyle { Default, Cancel, Destructive };

class Alert : public QDialog {
    Q_OBJECT
public:
    Alert(ViewHost* host, const QString& title, const QString& message);

    void addAction(const QString& title, AlertActionStyle style, std::function<void()> handler = {});
    // The one text field; `configure` sets its text, hint and validator.
    QLineEdit* addTextField(const std::function<void(QLineEdit*)>& configure = {});
    QLineEdit* textField() const { return field; }
    QPushButton* button(const QString& title) const;
    QString title() const { return titleText; }
    QString message() const { return messageText; }

    void open() override;
    void reject() override; // Esc: the Cancel action, if there is one
    // The owner's close: hides and closes the alert whatever actions it has (an alert
    // without actions ignores Esc and the window's close button, so only this ends it).
    void dismiss();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Action {
        QString title;
        AlertActionStyle style;
        std::function<void()> handler;
        QPushButton* button;
    };
    void trigger(size_t index);
    ViewHost* owner;
    QString titleText;
    QString messageText;
    QLineEdit* field = nullptr;
    QHBoxLayout* buttons;
    std::vector<Action> actions;
    bool triggered = false;
};

} // namespace zem::ui
