// A picture sized in points, shared by value: a bitmap read from the resource
// folder (`named`), or a drawing kept as a function and run again for each pixel
// scale it is shown at (`draw`). A null image draws nothing. Derived images
// (cropped, scaled, resizable with cap insets, template) share their source.
// Main thread.
#pragma once

#include "platform/ui/Geometry.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;

namespace zem::ui {

class Image {
public:
    Image() = default;

    // images/NAME@2x.png (scale 2) or images/NAME.png in the resource folder; cached;
    // null when neither exists or reads.
    static Image named(const QString& name);
    static Image fromPixels(const QImage& pixels, double scale);
    // `drawing` paints into the image's rectangle (0, 0, size), in points; it runs
    // once per pixel scale the image is shown at, into a transparent image.
    static Image draw(const QSizeF& size, std::function<void(QPainter&)> drawing);
    static void clearCache();

    bool isNull() const { return !d; }
    QSizeF size() const;  // points
    double scale() const; // pixels per point of a bitmap (1 for drawings)

    Image cropped(const QRectF& rect) const; // rect in points
    Image scaled(const QSizeF& size) const;
    // Stretches the middle and keeps the caps when drawn into a larger rectangle;
    // caps shrink in proportion when the rectangle is narrower than both together.
    Image resizable(const EdgeInsets& capInsets) const;
    Image asTemplate() const; // drawn as a mask in the tint colour
    bool isTemplate() const;
    bool isResizable() const;
    EdgeInsets capInsets() const;

    // Draws into `rect` (points of the painter); template images in `tint`.
    void drawIn(QPainter& painter, const QRectF& rect, const QColor& tint = QColor()) const;
    // The pixels for a pixel scale (remade only when the scale changes).
    QImage pixelsAt(double pixelScale) const;

    bool operator==(const Image& other) const { return d == other.d; }
    bool operator!=(const Image& other) const { return d != other.d; }

    // How many times drawn images have run their drawing (tests).
    static int drawingRuns();

private:
    struct Data;
    std::shared_ptr<Data> d;
};

} // namespace zem::ui
