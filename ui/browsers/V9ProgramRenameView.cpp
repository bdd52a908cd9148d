/*
 * Builds the rename overlay and turns the ways an edit can finish into one call to the delegate.
 * startEdit opens an edit by clearing the two flags that the later steps depend on. Return and
 * loss of focus both reach report through fieldDidEndEditing, while a touch on the full-size
 * button behind the field goes there through dismiss. Frames depend on browserPosition and the
 * view's size, so they are computed in layoutSubviews rather than at construction.
 */
#include "ui/browsers/V9ProgramRenameView.h"

#include "app/V9LocalizedMessage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "ui/browsers/V9ProgramRenameViewDelegate.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace zem {

namespace {

const QString kFutura = QStringLiteral("Futura");
constexpr double kCaptionWidth = 240;
constexpr double kLineHeight = 40;

} // namespace

V9ProgramRenameView::V9ProgramRenameView(const QRectF& frame) : ui::View(frame) {
    setupOutlets();
}

void V9ProgramRenameView::setupOutlets() {
    blur = new ui::BlurView(bounds());
    blur->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    addSubview(blur);

    // Added before the caption and field, so it lies beneath them and receives only the touches
    // they leave.
    dismissButton = new ui::Button(bounds(), ui::ButtonType::Custom);
    dismissButton->setBackgroundColor(QColor(0, 0, 0, 0));
    dismissButton->setTitle(QString(), ui::StateNormal);
    dismissButton->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    dismissButton->addTarget(this, ui::TouchDown, [this](ui::Control*, ui::ControlEvent) { dismiss(); });
    addSubview(dismissButton);

    caption = new ui::Label(QRectF());
    caption->setText(QStringLiteral("Type new name:"));
    caption->setFont(ui::font(kFutura, 24));
    caption->setTextColor(Qt::white);
    addSubview(caption);

    fieldbg = new ui::View(QRectF());
    fieldbg->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.1f));
    addSubview(fieldbg);

    field = new ui::TextField(QRectF());
    field->setFont(ui::font(kFutura, 24));
    field->setTextColor(Qt::white);
    field->setFieldBackgroundColor(QColor(0, 0, 0, 0));
    field->setBorder(ui::TextBorder::None);
    // The engine keeps 12 shown characters of a name, each printable ASCII or one of
    // the three signs its character set puts in place of '\', '~' and DEL-adjacent
    // codes: anything else could not be written as typed.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(
        QStringLiteral("^[\\x{20}-\\x{7E}\\x{A5}\\x{2192}\\x{2190}]{0,%1}$").arg(kMaxNameLength))));
    field->onReturn = [this] { fieldShouldReturn(); };
    field->onEditingEnded = [this] { fieldDidEndEditing(); };
    addSubview(field);

    comment = new ui::Label(QRectF());
    comment->setFont(ui::font(kFutura, 12));
    comment->setTextColor(Qt::white);
    addSubview(comment);

    // The caption, field and comment were made with empty frames; this first layout places them
    // and also fills in the comment text.
    setNeedsLayout();
    layoutSubviews();
}

bool V9ProgramRenameView::accepts(const QString& text) const {
    // QValidator::validate takes its text and cursor by non-const reference, hence the local
    // copies. Without a line edit or validator the answer is false. An empty text passes, since
    // the pattern allows zero characters.
    QString copy = text;
    int cursor = 0;
    const QValidator* validator = field->lineEdit() ? field->lineEdit()->validator() : nullptr;
    return validator && validator->validate(copy, cursor) == QValidator::Acceptable;
}

void V9ProgramRenameView::startEdit(const QString& text) {
    // Both flags are cleared before the field gains focus, so a Return from an earlier edit can't
    // mark this one as set.
    returnPushed = false;
    reported = false;
    field->setText(text);
    field->setUserInteractionEnabled(true);
    if (field->lineEdit()) field->lineEdit()->setEnabled(true);
    field->becomeFirstResponder();
}

// Closes the field to input but reports nothing itself and keeps the typed text.
void V9ProgramRenameView::stopEdit() {
    field->setUserInteractionEnabled(false);
    if (field->lineEdit()) field->lineEdit()->setEnabled(false);
}

void V9ProgramRenameView::setIsLibraryMode(bool on) {
    isLibraryMode = on;
    updateComment();
}

void V9ProgramRenameView::setBrowserPosition(int position) {
    if (position == browserPosition) return;
    browserPosition = position;
    setNeedsLayout();
    layoutSubviews();
}

void V9ProgramRenameView::updateComment() {
    comment->setText(V9LocalizedMessage::getText(isLibraryMode ? kMessageBrowserCommentWriteToLibrary
                                                               : kMessageBrowserCommentWriteToUser));
}

// Position 0 puts caption and field on one centred line; other positions stack them. With W = 469
// and H = 240, c is 100. Position 0 then gives a caption ending at x 240 and a field background
// from 248 to 445, 24 short of the edge. Otherwise d is 80: the caption spans y 80 to 120 and the
// background y 120 to 160, inset 80 on both sides.
void V9ProgramRenameView::layoutSubviews() {
    const double W = bounds().width();
    const double H = bounds().height();
    const double c = (H - 40) / 2;
    blur->setFrame(bounds());
    dismissButton->setFrame(bounds());
    QRectF background;
    if (browserPosition == 0) {
        caption->setFrame(QRectF(0, c, kCaptionWidth, kLineHeight));
        caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        background = QRectF(248, c, W - 272, kLineHeight);
    } else {
        const double d = c - 20;
        caption->setFrame(QRectF(d, d, kCaptionWidth, kLineHeight));
        caption->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        background = QRectF(d, c + 20, W - 2 * d, kLineHeight);
    }
    fieldbg->setFrame(background);
    field->setFrame(background.adjusted(4, 0, 0, 0));
    comment->setFrame(QRectF(background.left() + 4, background.bottom() + 4, background.width(), 20));
    updateComment();
}

void V9ProgramRenameView::fieldShouldReturn() {
    // Set before focus is given up, because resigning can itself end the editing and report. The
    // direct call below covers the case where it doesn't, and report ignores the second of the
    // two.
    returnPushed = true;
    field->resignFirstResponder();
    fieldDidEndEditing();
}

void V9ProgramRenameView::fieldDidEndEditing() {
    report(field->text(), returnPushed);
}

void V9ProgramRenameView::dismiss() {
    report(QString(), false);
}

void V9ProgramRenameView::report(const QString& name, bool set) {
    // One report per edit: the field ending its editing after a dismiss stays silent.
    if (reported) return;
    // Marked before the delegate runs, so a callback that re-enters stays silent and one that
    // calls startEdit keeps its newly opened edit. Without a delegate the edit is still used up.
    reported = true;
    if (delegate) delegate->programRenamed(this, name, set);
}

} // namespace zem
