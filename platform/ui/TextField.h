// A one-line text field on an embedded QLineEdit: text, font (design points),
// colours, a rounded border or none, alignment, validator, placeholder; onReturn at
// Return, onEditingEnded at Return and when it loses focus. Main thread.
#pragma once

#include "platform/ui/WidgetView.h"

#include <QColor>
#include <functional>

class QLineEdit;
class QValidator;

namespace zem::ui {

enum class TextBorder { None, Rounded };

class TextField : public WidgetView {
    Q_OBJECT
public:
    explicit TextField(const QRectF& frame = QRectF());

    QLineEdit* lineEdit() const;
    QString text() const;
    void setText(const QString& text);
    void setFont(const QFont& font) { setDesignFont(font); }
    void setTextColor(const QColor& colour);
    void setFieldBackgroundColor(const QColor& colour);
    void setBorder(TextBorder border);
    void setTextAlignment(Qt::Alignment alignment);
    void setValidator(QValidator* validator); // the field owns it
    void setPlaceholder(const QString& text);

    std::function<void()> onReturn;
    std::function<void()> onEditingEnded;

    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateStyle();
    QColor textColour = Qt::black;
    QColor fieldColour = Qt::white;
    TextBorder borderStyle = TextBorder::Rounded;
    bool editing = false;
};

} // namespace zem::ui
