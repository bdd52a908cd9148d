// The designs' font names mapped onto the fonts we ship with: the Futura family to
// League Spartan, Verdana-Bold to DejaVu Sans Bold, anything else to DejaVu Sans
// (Japanese falls back through fontconfig). Sizes are design points, fractional,
// the same at any DPI: a font is made for the primary screen and converted for the
// device it is drawn on. Main thread.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPainter;

namespace zem::ui {

QFont font(const QString& name, double size); // size: points
// The font's size in points as the design gives it.
double fontDesignSize(const QFont& font);
// The same font sized for drawing on `device` (its logical DPI).
QFont fontForDevice(const QFont& font, const QPaintDevice* device);
// Sets the font on the painter, sized for the painter's device.
void setPainterFont(QPainter& painter, const QFont& font);

// The Debian packages whose fonts do not resolve ("fonts-league-spartan", ...); empty when all do.
QStringList missingFontPackages();

} // namespace zem::ui
