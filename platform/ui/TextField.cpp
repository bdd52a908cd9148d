/*
 * Wraps a QLineEdit and turns its signals and focus events into onReturn and onEditingEnded. The
 * editing flag ties them together: typing, gaining focus or becomeFirstResponder sets it, and
 * Return, losing focus or resignFirstResponder clears it before the callback, so one editing
 * session reports its end once. Colours and border are kept in members and written out together as
 * one style sheet.
 */
#include "platform/ui/TextField.h"

#include <QEvent>
#include <QLineEdit>
#include <QValidator>

namespace zem::ui {

TextField::TextField(const QRectF& frame) : WidgetView(frame, new QLineEdit()) {
    QLineEdit* e = lineEdit();
    e->installEventFilter(this);
    connect(e, &QLineEdit::returnPressed, this, [this] {
        if (onReturn) onReturn();
        if (editing) {
            editing = false;
            if (onEditingEnded) onEditingEnded();
        }
    });
    // textEdited fires for the user's edits but not for setText, so typing on after Return starts
    // a new session although the focus never left.
    connect(e, &QLineEdit::textEdited, this, [this] { editing = true; });
    updateStyle();
}

QLineEdit* TextField::lineEdit() const {
    return static_cast<QLineEdit*>(widget());
}

QString TextField::text() const {
    return lineEdit() ? lineEdit()->text() : QString();
}

void TextField::setText(const QString& text) {
    if (lineEdit()) lineEdit()->setText(text);
}

void TextField::setTextColor(const QColor& colour) {
    textColour = colour;
    updateStyle();
}

void TextField::setFieldBackgroundColor(const QColor& colour) {
    fieldColour = colour;
    updateStyle();
}

void TextField::setBorder(TextBorder border) {
    borderStyle = border;
    updateStyle();
}

void TextField::setTextAlignment(Qt::Alignment alignment) {
    if (lineEdit()) lineEdit()->setAlignment(alignment);
}

void TextField::setValidator(QValidator* validator) {
    if (!lineEdit()) return;
    // QLineEdit doesn't take ownership in setValidator, so the parent set here ties the
    // validator's life to the line edit.
    if (validator) validator->setParent(lineEdit());
    lineEdit()->setValidator(validator);
}

void TextField::setPlaceholder(const QString& text) {
    if (lineEdit()) lineEdit()->setPlaceholderText(text);
}

void TextField::updateStyle() {
    if (!lineEdit()) return;
    const QString border = borderStyle == TextBorder::Rounded
                               ? QStringLiteral("border: 1px solid rgba(0,0,0,60); border-radius: 5px;")
                               : QStringLiteral("border: none;");
    // HexArgb writes #AARRGGBB, so a translucent colour keeps its alpha; opaque white becomes
    // #ffffffff.
    lineEdit()->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; %3 }")
            .arg(textColour.name(QColor::HexArgb), fieldColour.name(QColor::HexArgb), border));
}

void TextField::becomeFirstResponder() {
    syncWidget();
    if (lineEdit()) lineEdit()->setFocus(Qt::OtherFocusReason);
    editing = true;
}

void TextField::resignFirstResponder() {
    if (lineEdit() && lineEdit()->hasFocus()) lineEdit()->clearFocus();
    // Usually FocusOut has already cleared the flag in eventFilter; this covers a field that was
    // editing without having the focus.
    if (editing) {
        editing = false;
        if (onEditingEnded) onEditingEnded();
    }
}

bool TextField::isFirstResponder() const {
    return lineEdit() && lineEdit()->hasFocus();
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit()) {
        if (event->type() == QEvent::FocusIn) editing = true;
        if (event->type() == QEvent::FocusOut && editing) {
            editing = false;
            if (onEditingEnded) onEditingEnded();
        }
    }
    return WidgetView::eventFilter(watched, event);
}

} // namespace zem::ui
