// A view that shows an image scaled to its bounds (or centred, or fitted), its
// highlighted image while highlighted, template images in the tint colour. Takes no
// touches unless told. Main thread.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace zem::ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, Center };

class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const QRectF& frame = QRectF(), const Image& image = Image());

    Image image() const { return normalImage; }
    void setImage(const Image& image);
    Image highlightedImage() const { return pressedImage; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted; }
    void setHighlighted(bool highlighted);
    QColor tintColor() const { return tint; }
    void setTintColor(const QColor& colour);
    ContentMode contentMode() const { return mode; }
    void setContentMode(ContentMode mode);

    void draw(QPainter& painter, const QRectF& dirty) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    Image normalImage;
    Image pressedImage;
    bool highlighted = false;
    QColor tint = QColor(0, 122, 255);
    ContentMode mode = ContentMode::ScaleToFill;
};

// The dark blur: a plate of RGB (20, 20, 20) at alpha 0.75 by default. It does not blur
// what lies below, so a plate over busy content (a page under the side panel) takes a
// higher alpha to keep that content from reading through.
class BlurView : public View {
    Q_OBJECT
public:
    explicit BlurView(const QRectF& frame = QRectF(), double plateAlpha = 0.75);
    void draw(QPainter& painter, const QRectF& dirty) override;

private:
    double alpha;
};

} // namespace zem::ui
