/*
 * Maps design font names to font families and converts between design sizes and Qt point sizes. A
 * design point equals one logical pixel, so font scales by the primary screen's DPI,
 * fontDesignSize undoes that, and fontForDevice goes through the design size to suit another
 * device. missingFontPackages checks the same mapping table against the font database.
 */
#include "platform/ui/Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

namespace zem::ui {

namespace {

struct FontMapping {
    const char* name; // as the designs name it
    const char* family;
    const char* style;
    int stretch; // QFont stretch, 100 = normal
    const char* package;
};

constexpr FontMapping kMappings[] = {
    {"Futura", "League Spartan", "Regular", 100, "fonts-league-spartan"},
    {"Futura-Medium", "League Spartan", "Medium", 100, "fonts-league-spartan"},
    {"Futura-CondensedMedium", "League Spartan", "Medium", 80, "fonts-league-spartan"},
    {"Verdana-Bold", "DejaVu Sans", "Bold", 100, "fonts-dejavu-core"},
};
constexpr FontMapping kFallback{"", "DejaVu Sans", "Book", 100, "fonts-dejavu-core"};

double screenDpi() {
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
    return 96.0;
}

} // namespace

QFont font(const QString& name, double size) {
    const FontMapping* mapping = &kFallback;
    // Names must match exactly, including case; an unknown name keeps the fallback.
    for (const FontMapping& m : kMappings)
        if (name == QLatin1String(m.name)) mapping = &m;
    // Size 24 on a 96 DPI screen becomes 18 points, which again covers 24 pixels.
    const double points = size * 72.0 / screenDpi();
    QFont f =
        QFontDatabase::font(QString::fromLatin1(mapping->family), QString::fromLatin1(mapping->style), 12);
    // The database returns a default font when it has no match, so the family is compared. The
    // font is then requested by family alone, and its weight has to be set by hand.
    if (f.family() != QLatin1String(mapping->family)) {
        f = QFont(QString::fromLatin1(mapping->family));
        if (QLatin1String(mapping->style) == QLatin1String("Bold")) f.setWeight(QFont::Bold);
        if (QLatin1String(mapping->style) == QLatin1String("Medium")) f.setWeight(QFont::Medium);
    }
    // Replaces the 12 passed above, as the database takes whole point sizes only.
    f.setPointSizeF(points);
    if (mapping->stretch != 100) f.setStretch(mapping->stretch);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

double fontDesignSize(const QFont& f) {
    // A font set in pixels reports a point size of -1; its pixel size already is the design size.
    if (f.pointSizeF() > 0) return f.pointSizeF() * screenDpi() / 72.0;
    return f.pixelSize();
}

QFont fontForDevice(const QFont& f, const QPaintDevice* device) {
    if (!device) return f;
    const int dpi = device->logicalDpiY();
    if (dpi <= 0 || std::abs(dpi - screenDpi()) < 0.01) return f;
    QFont converted = f;
    // Design size 24 on a 300 DPI device becomes 5.76 points, which is 24 device pixels.
    converted.setPointSizeF(fontDesignSize(f) * 72.0 / dpi);
    return converted;
}

void setPainterFont(QPainter& painter, const QFont& f) {
    painter.setFont(fontForDevice(f, painter.device()));
}

QStringList missingFontPackages() {
    QStringList missing;
    const QStringList families = QFontDatabase::families();
    for (const FontMapping& m : kMappings) {
        const QString family = QString::fromLatin1(m.family);
        // A family without the needed style counts as missing too. Several mappings share a
        // package, so each is listed once.
        const bool found =
            families.contains(family) && QFontDatabase::styles(family).contains(QString::fromLatin1(m.style));
        if (!found && !missing.contains(QString::fromLatin1(m.package)))
            missing << QString::fromLatin1(m.package);
    }
    if (!families.contains(QString::fromLatin1(kFallback.family)) &&
        !missing.contains(QString::fromLatin1(kFallback.package)))
        missing << QString::fromLatin1(kFallback.package);
    return missing;
}

} // namespace zem::ui
