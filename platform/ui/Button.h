// A control with a title and an image side by side over a background image, each
// chosen by state (normal, highlighted, selected, both, disabled; an unset state
// falls back to normal). The title shrinks to fit; insets move the content, image
// and title. The system type draws a plate behind a tinted title that dims while
// pressed. Setting `selected` sends nothing. Main thread.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <map>

namespace zem::ui {

class Label;
class ImageView;

enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1,
    StateDisabled = 2,
    StateSelected = 4,
};

enum class ButtonType { Custom, System };

class Button : public Control {
    Q_OBJECT
public:
    explicit Button(const QRectF& frame = QRectF(), ButtonType type = ButtonType::Custom);

    ButtonType buttonType() const { return type; }
    unsigned state() const; // ControlState bits

    void setTitle(const QString& title, unsigned state = StateNormal);
    QString titleForState(unsigned state) const;
    QString currentTitle() const { return titleForState(state()); }
    void setTitleColor(const QColor& colour, unsigned state = StateNormal);
    QColor titleColorForState(unsigned state) const;
    void setImage(const Image& image, unsigned state = StateNormal);
    Image imageForState(unsigned state) const;
    void setBackgroundImage(const Image& image, unsigned state = StateNormal);
    Image backgroundImageForState(unsigned state) const;

    Label* titleLabel() const { return title; }
    ImageView* imageView() const { return picture; }
    EdgeInsets contentEdgeInsets() const { return contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor& colour);

    void layoutSubviews() override;
    void draw(QPainter& painter, const QRectF& dirty) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override;

protected:
    void stateChanged() override;

private:
    template <class T> T lookup(const std::map<unsigned, T>& table, unsigned state) const;
    void refresh();

    ButtonType type;
    Label* title;
    ImageView* picture;
    std::map<unsigned, QString> titles;
    std::map<unsigned, QColor> titleColours;
    std::map<unsigned, Image> images;
    std::map<unsigned, Image> backgrounds;
    EdgeInsets contentInsets;
    EdgeInsets imageInsets;
    EdgeInsets titleInsets;
    QColor tint = QColor(0, 122, 255);
};

} // namespace zem::ui
