/*
 * Keeps each picture as shared data holding either a bitmap or a drawing function, and turns both
 * into pixels at paint time. drawIn asks pixelsAt for pixels suited to the painter, tints them for
 * templates, then paints them whole or in nine slices. Copies of an Image point to the same data,
 * so methods that change a flag first copy that data. Derived drawings capture their source image
 * and call its drawIn when they run, which can nest several levels deep.
 */
#include "platform/ui/Image.h"

#include "engine/host/BundleResourcePath.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <map>

namespace zem::ui {

namespace {

// Rises in pixelsAt when a drawing really runs; a hit in the rendered cache leaves it unchanged.
int gDrawingRuns = 0;

QHash<QString, Image>& namedCache() {
    static QHash<QString, Image> cache;
    return cache;
}

} // namespace

// When drawing is set, bitmap stays null and bitmapScale is not used. rendered is mutable because
// the const method pixelsAt fills it, and all copies of the image profit from the result.
struct Image::Data {
    QSizeF size; // points
    QImage bitmap;
    double bitmapScale = 1;
    std::function<void(QPainter&)> drawing;
    bool isTemplate = false;
    bool resizable = false;
    EdgeInsets caps;
    mutable std::map<long, QImage> rendered; // drawings, by pixel scale in 1/1000
};

// 100 by 50 pixels at scale 2 become an image of 50 by 25 points. Null pixels or a scale of zero
// or less give a null image.
Image Image::fromPixels(const QImage& pixels, double scale) {
    if (pixels.isNull() || scale <= 0) return Image();
    Image image;
    image.d = std::make_shared<Data>();
    image.d->bitmap = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.d->bitmapScale = scale;
    image.d->size = QSizeF(pixels.width() / scale, pixels.height() / scale);
    return image;
}

Image Image::named(const QString& name) {
    if (name.isEmpty()) return Image();
    const QString at2x =
        QString::fromStdString(zem::bundleResourcePath(("images/" + name + "@2x.png").toStdString()));
    // The @2x path is the key even when the 1x file supplied the pixels. A name with no readable
    // file is stored as a null image too, so the disk is not searched again until clearCache.
    auto& cache = namedCache();
    if (auto it = cache.find(at2x); it != cache.end()) return *it;
    Image image;
    QImage pixels;
    if (QFile::exists(at2x) && pixels.load(at2x, "PNG")) {
        image = fromPixels(pixels, 2.0);
    } else {
        const QString at1x =
            QString::fromStdString(zem::bundleResourcePath(("images/" + name + ".png").toStdString()));
        if (QFile::exists(at1x) && pixels.load(at1x, "PNG")) image = fromPixels(pixels, 1.0);
    }
    cache.insert(at2x, image);
    return image;
}

void Image::clearCache() {
    namedCache().clear();
}

Image Image::draw(const QSizeF& size, std::function<void(QPainter&)> drawing) {
    if (size.isEmpty() || !drawing) return Image();
    Image image;
    image.d = std::make_shared<Data>();
    image.d->size = size;
    image.d->drawing = std::move(drawing);
    return image;
}

int Image::drawingRuns() {
    return gDrawingRuns;
}

QSizeF Image::size() const {
    return d ? d->size : QSizeF();
}

double Image::scale() const {
    return d ? (d->drawing ? 1.0 : d->bitmapScale) : 1.0;
}

bool Image::isTemplate() const {
    return d && d->isTemplate;
}

bool Image::isResizable() const {
    return d && d->resizable;
}

EdgeInsets Image::capInsets() const {
    return d ? d->caps : EdgeInsets{};
}

Image Image::cropped(const QRectF& rect) const {
    if (!d) return Image();
    // Limits the crop to the image, so a rectangle reaching past an edge gives a smaller image and
    // one wholly outside gives a null image.
    const QRectF area = rect.intersected(QRectF(QPointF(0, 0), d->size));
    if (area.isEmpty()) return Image();
    if (!d->drawing) {
        // Rounds to whole pixels, so the new size can differ slightly from the one asked for: 10.2
        // points from the left edge at scale 2 are 20.4 pixels, cut to 20, which is 10 points.
        const QRect pixels = QRectF(area.topLeft() * d->bitmapScale, area.size() * d->bitmapScale).toRect();
        return fromPixels(d->bitmap.copy(pixels), d->bitmapScale);
    }
    // Capturing the image by value keeps its data alive as long as the cropped drawing exists. The
    // translation puts the corner of the area at the origin, and the edge of the smaller image
    // cuts off the rest.
    const Image source = *this;
    return draw(area.size(), [source, area](QPainter& p) {
        p.translate(-area.topLeft());
        source.drawIn(p, QRectF(QPointF(0, 0), source.size()));
    });
}

Image Image::scaled(const QSizeF& size) const {
    if (!d || size.isEmpty()) return Image();
    const Image source = *this;
    Image result = draw(size, [source, size](QPainter& p) { source.drawIn(p, QRectF(QPointF(0, 0), size)); });
    // A template source paints itself black inside the new drawing. That does no harm, since the
    // flag set here makes drawIn use only the alpha of the result.
    result.d->isTemplate = d->isTemplate;
    return result;
}

Image Image::resizable(const EdgeInsets& caps) const {
    if (!d) return Image();
    Image result;
    // Copies the data so that other holders of the source keep their flags and caps. The new image
    // therefore compares unequal to its source.
    result.d = std::make_shared<Data>(*d);
    result.d->rendered.clear();
    result.d->resizable = true;
    result.d->caps = caps;
    return result;
}

Image Image::asTemplate() const {
    if (!d) return Image();
    Image result;
    result.d = std::make_shared<Data>(*d);
    result.d->rendered.clear();
    result.d->isTemplate = true;
    return result;
}

QImage Image::pixelsAt(double pixelScale) const {
    if (!d) return QImage();
    if (!d->drawing) return d->bitmap;
    // The key is taken after clamping, so requests above 16 share one entry, as do scales that
    // round to the same thousandth.
    pixelScale = std::clamp(pixelScale, 0.25, 16.0);
    const long key = std::lround(pixelScale * 1000);
    if (auto it = d->rendered.find(key); it != d->rendered.end()) return it->second;
    // Rounds up so that a partly covered last pixel is kept: 33.3 points at scale 2 need 67
    // pixels. The small subtraction stops floating-point noise just above a whole number from
    // adding a pixel.
    const QSize pixels(std::max(1, int(std::ceil(d->size.width() * pixelScale - 1e-6))),
                       std::max(1, int(std::ceil(d->size.height() * pixelScale - 1e-6))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        p.scale(pixelScale, pixelScale);
        d->drawing(p);
    }
    ++gDrawingRuns;
    // Only a few scales are ever shown; keep the cache from growing through animations.
    if (d->rendered.size() >= 4) d->rendered.erase(d->rendered.begin());
    // The map is ordered by scale, so the entry dropped to make room is the smallest scale, not
    // the oldest one; at most four remain.
    d->rendered[key] = image;
    return image;
}

void Image::drawIn(QPainter& painter, const QRectF& rect, const QColor& tint) const {
    if (!d || rect.isEmpty()) return;
    const double pixelScale =
        transformScale(painter.worldTransform()) * painter.device()->devicePixelRatioF();
    QImage pixels = pixelsAt(pixelScale);
    if (pixels.isNull()) return;
    // A drawing's real scale comes from its pixels, because clamping and rounding up change it: 67
    // pixels for 33.3 points give about 2.012.
    const double scale = d->drawing ? double(pixels.width()) / d->size.width() : d->bitmapScale;
    if (d->isTemplate) {
        QImage tinted = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&tinted);
        // SourceIn replaces the colour but multiplies by the existing alpha, so soft edges stay
        // soft. The work is done on a copy, leaving the cached pixels untouched.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), tint.isValid() ? tint : QColor(Qt::black));
        p.end();
        pixels = tinted;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!d->resizable) {
        painter.drawImage(rect, pixels, QRectF(pixels.rect()));
        painter.restore();
        return;
    }
    // Nine slices: caps kept (shrunk in proportion when they do not fit), middle stretched.
    EdgeInsets caps = d->caps;
    // Caps of 10 and 10 in a width of 15 are scaled by 0.75 to 7.5 each, which leaves no middle.
    if (caps.left + caps.right > rect.width() && caps.left + caps.right > 0) {
        const double k = rect.width() / (caps.left + caps.right);
        caps.left *= k;
        caps.right *= k;
    }
    if (caps.top + caps.bottom > rect.height() && caps.top + caps.bottom > 0) {
        const double k = rect.height() / (caps.top + caps.bottom);
        caps.top *= k;
        caps.bottom *= k;
    }
    // The source slices use the unshrunk caps, so a shrunken corner still shows its whole picture.
    const EdgeInsets src = d->caps;
    const double sw = d->size.width(), sh = d->size.height();
    // Slice n lies between entries n and n + 1. A 40 point image with caps of 10 is cut at 0, 10,
    // 30 and 40; drawn 100 wide from x = 5, its target cuts are 5, 15, 95 and 105.
    const double sx[4] = {0, src.left, sw - src.right, sw};
    const double sy[4] = {0, src.top, sh - src.bottom, sh};
    double tx[4] = {rect.left(), rect.left() + caps.left, rect.right() - caps.right, rect.right()};
    double ty[4] = {rect.top(), rect.top() + caps.top, rect.bottom() - caps.bottom, rect.bottom()};
    // Slices meet on whole device pixels, drawn without edge blending, so no seam shows
    // between them at fractional scales.
    const QTransform device = painter.deviceTransform();
    // Each axis is rounded on its own, which works only without rotation, shear or mirroring. At
    // 1.5 pixels per point with no offset, x = 15 falls on 22.5, is rounded to 23 and goes back to
    // about 15.33.
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        for (double& x : tx) x = (std::round(x * device.m11() + device.dx()) - device.dx()) / device.m11();
        for (double& y : ty) y = (std::round(y * device.m22() + device.dy()) - device.dy()) / device.m22();
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF target(QPointF(tx[col], ty[row]), QPointF(tx[col + 1], ty[row + 1]));
            const QRectF source(QPointF(sx[col] * scale, sy[row] * scale),
                                QPointF(sx[col + 1] * scale, sy[row + 1] * scale));
            // Zero caps, or caps that take up the whole image or target, leave slices with no
            // area.
            if (target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0)
                continue;
            painter.drawImage(target, pixels, source);
        }
    }
    painter.restore();
}

} // namespace zem::ui
