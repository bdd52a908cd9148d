/*
 * Builds a dialog as a column of title, message and a row of buttons, and ends it for any action
 * through one path, trigger. Clicks and Esc both arrive there: a click with its action's index,
 * reject with that of the first Cancel action. The triggered flag lets the first one count and
 * makes later ones do nothing. dismiss closes the dialog without running a handler.
 */
#include "platform/ui/Alert.h"

#include "platform/ui/ViewHost.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zem::ui {

Alert::Alert(ViewHost* host, const QString& title, const QString& message)
    : QDialog(host), owner(host), titleText(title), messageText(message) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    heading->setVisible(!title.isEmpty());
    layout->addWidget(heading);
    auto* body = new QLabel(message);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    body->setVisible(!message.isEmpty());
    layout->addWidget(body);
    buttons = new QHBoxLayout();
    layout->addLayout(buttons);
}

void Alert::addAction(const QString& title, AlertActionStyle style, std::function<void()> handler) {
    auto* b = new QPushButton(title);
    // Buttons in a QDialog are auto-default, so Return could otherwise press one that is not the
    // Default action.
    b->setAutoDefault(false);
    if (style == AlertActionStyle::Default) b->setDefault(true);
    if (style == AlertActionStyle::Destructive) b->setStyleSheet(QStringLiteral("color: #e0302a;"));
    buttons->addWidget(b);
    // The click holds an index and not a pointer into actions, because push_back may move the
    // elements.
    const size_t index = actions.size();
    actions.push_back({title, style, std::move(handler), b});
    connect(b, &QPushButton::clicked, this, [this, index] { trigger(index); });
}

QLineEdit* Alert::addTextField(const std::function<void(QLineEdit*)>& configure) {
    if (!field) {
        field = new QLineEdit();
        // Index 2 lies below the heading (0) and the body (1) and above the button row.
        static_cast<QVBoxLayout*>(layout())->insertWidget(2, field);
    }
    if (configure) configure(field);
    return field;
}

QPushButton* Alert::button(const QString& title) const {
    for (const Action& a : actions)
        if (a.title == title) return a.button;
    return nullptr;
}

void Alert::open() {
    if (owner) owner->cancelAllTouches();
    QDialog::open();
}

void Alert::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}

void Alert::reject() {
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].style == AlertActionStyle::Cancel) return trigger(i);
    if (actions.empty()) return; // stays until its owner closes it
}

void Alert::dismiss() {
    hide(); // a hidden dialog closes without asking reject()
    close();
}

void Alert::trigger(size_t index) {
    if (triggered || index >= actions.size()) return;
    triggered = true;
    std::function<void()> handler = actions[index].handler;
    setResult(actions[index].style == AlertActionStyle::Cancel ? Rejected : Accepted);
    // Hidden before the handler, which so runs with the alert off the screen, and before close(),
    // which would call reject() on a visible dialog. close() stays last because WA_DeleteOnClose
    // then disposes of the alert.
    hide();
    if (handler) handler();
    close();
}

} // namespace zem::ui
