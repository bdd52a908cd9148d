// artbuild: draws our own pictures (nothing copied) and writes them as
// images/NAME@2x.png into the resource folder given as the argument. One table row
// per picture: name, size in points, drawing. The same bytes every run.
// Runs on Qt's offscreen platform.
#include "ui/browsers/CardBankTable.h"
#include "ui/browsers/CardColorTable.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {

constexpr double kScale = 2.0; // pixels per point

struct Picture {
    const char* name;
    QSizeF size; // points
    std::function<void(QPainter&)> draw;
};

// Bar icons are drawn black on transparent and shown as templates in the tint colour.
const QColor kInk(0, 0, 0);

void drawBackChevron(QPainter& p) {
    // 13 x 21: a left-pointing chevron, 3-point stroke with round joins.
    QPainterPath path;
    path.moveTo(11, 2);
    path.lineTo(2.5, 10.5);
    path.lineTo(11, 19);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawActionIcon(QPainter& p) {
    // 22 x 26: an open box with an arrow rising out of it.
    const QPen pen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath box;
    box.moveTo(7.5, 9.75);
    box.lineTo(2.75, 9.75);
    box.lineTo(2.75, 24.25);
    box.lineTo(19.25, 24.25);
    box.lineTo(19.25, 9.75);
    box.lineTo(14.5, 9.75);
    p.drawPath(box);
    p.drawLine(QPointF(11, 1.75), QPointF(11, 16.5));
    QPainterPath head;
    head.moveTo(6.75, 6);
    head.lineTo(11, 1.75);
    head.lineTo(15.25, 6);
    p.drawPath(head);
}

void drawJumelPadLed(QPainter& p) {
    // 114 x 114: the X/Y pad's glow under the finger, the palette's lime opaque at the
    // centre and fading to transparent at the edge.
    const QPointF centre(57, 57);
    QRadialGradient glow(centre, 57);
    const QColor lime(216, 255, 134);
    const auto at = [&lime](double alpha) {
        QColor c = lime;
        c.setAlphaF(float(alpha));
        return c;
    };
    glow.setColorAt(0.0, at(1.0));
    glow.setColorAt(0.15, at(0.9));
    glow.setColorAt(0.4, at(0.45));
    glow.setColorAt(0.7, at(0.12));
    glow.setColorAt(1.0, at(0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 57, 57);
}

// The keyboard strip's keys, at the strip's own size: fifteen white keys across 914
// points. Black keys are as wide as white ones and cover the top of their neighbours.
constexpr double kKeyWidth = 914.0 / 15;
constexpr double kWhiteKeyHeight = 251;
constexpr double kBlackKeyHeight = 175;
const QColor kLime(216, 255, 134);
const QColor kLimeDeep(132, 177, 39);

// Which part of a white key's top shows between its neighbours' black keys, from the
// left edge of the key in points.
struct TopSpan {
    double left;
    double right;
};

TopSpan whiteKeyTop(char letter) {
    const double half = kKeyWidth / 2;
    switch (letter) {
    case 'C':
    case 'F':
        return {0, half - 3};
    case 'D':
        return {half - 3, half + 8};
    case 'E':
    case 'B':
        return {half + 8, kKeyWidth};
    case 'G':
        return {half - 3, half + 2};
    case 'A':
        return {half + 2, half + 8};
    default:
        return {half - 3, kKeyWidth}; // the top G, with no black key to its right
    }
}

void drawWhiteKey(QPainter& p, char letter, bool on) {
    // Ivory (lime when held) with a dark seam on the right and a rounded foot; clear
    // where the neighbouring black keys lie.
    const TopSpan top = whiteKeyTop(letter);
    const double right = kKeyWidth - 1; // the seam
    QPainterPath shape;
    shape.moveTo(top.left, 0);
    shape.lineTo(std::min(top.right, right), 0);
    shape.lineTo(std::min(top.right, right), kBlackKeyHeight);
    shape.lineTo(right, kBlackKeyHeight);
    shape.lineTo(right, kWhiteKeyHeight - 5);
    shape.quadTo(right, kWhiteKeyHeight, right - 5, kWhiteKeyHeight);
    shape.lineTo(5, kWhiteKeyHeight);
    shape.quadTo(0, kWhiteKeyHeight, 0, kWhiteKeyHeight - 5);
    shape.lineTo(0, kBlackKeyHeight);
    shape.lineTo(top.left, kBlackKeyHeight);
    shape.closeSubpath();
    QLinearGradient face(0, 0, 0, kWhiteKeyHeight);
    if (on) {
        face.setColorAt(0, kLime.darker(115));
        face.setColorAt(0.8, kLime);
        face.setColorAt(1, kLimeDeep);
    } else {
        face.setColorAt(0, QColor(214, 210, 198));
        face.setColorAt(0.8, QColor(246, 243, 232));
        face.setColorAt(1, QColor(200, 196, 184));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(shape);
    // The seam and a soft shade along it.
    p.fillRect(QRectF(right, top.right >= right ? 0 : kBlackKeyHeight, 1,
                      top.right >= right ? kWhiteKeyHeight : kWhiteKeyHeight - kBlackKeyHeight),
               QColor(40, 40, 40));
    p.fillRect(QRectF(right - 2, kBlackKeyHeight, 2, kWhiteKeyHeight - kBlackKeyHeight - 4),
               QColor(0, 0, 0, 40));
}

void drawBlackKey(QPainter& p, bool on) {
    // Dark across the whole key rectangle, a raised cap inside it; the cap glows lime when held.
    p.fillRect(QRectF(0, 0, kKeyWidth, kBlackKeyHeight), QColor(14, 14, 16));
    const QRectF cap(6, 0, kKeyWidth - 12, kBlackKeyHeight - 12);
    QLinearGradient face(0, 0, 0, cap.bottom());
    if (on) {
        face.setColorAt(0, kLimeDeep.darker(160));
        face.setColorAt(1, kLimeDeep);
    } else {
        face.setColorAt(0, QColor(30, 30, 33));
        face.setColorAt(1, QColor(62, 62, 68));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(cap, 3, 3);
    // The cap's front edge.
    p.fillRect(QRectF(cap.left() + 2, cap.bottom() - 3, cap.width() - 4, 2), on ? kLime : QColor(90, 90, 96));
}

// The wheel: 128 frames of 15 x 160 points one above the other, frame 0 at the top
// showing the maximum. A dark ribbed cylinder turned by the value, with a lime mark on
// the spot that faces the front at the centre value.
constexpr double kWheelWidth = 15;
constexpr double kWheelFrameHeight = 160;
constexpr int kWheelFrames = 128;

void drawWheelFrame(QPainter& p, double turn) {
    // turn: -1 at the minimum, +1 at the maximum.
    const double radius = kWheelFrameHeight / 2;
    const double centre = kWheelFrameHeight / 2;
    QLinearGradient body(0, 0, 0, kWheelFrameHeight);
    body.setColorAt(0, QColor(8, 8, 8));
    body.setColorAt(0.5, QColor(64, 64, 66));
    body.setColorAt(1, QColor(8, 8, 8));
    p.fillRect(QRectF(0, 0, kWheelWidth, kWheelFrameHeight), body);
    const double pi = 3.14159265358979323846;
    const double phase = turn * 50 * pi / 180; // the mark's angle from the front
    const double step = 9 * pi / 180;
    for (int k = -12; k <= 12; ++k) {
        const double angle = phase + k * step;
        if (std::abs(angle) >= pi / 2 - 0.05) continue;
        const double y = centre - radius * std::sin(angle);
        const double facing = std::cos(angle);
        if (k == 0) {
            p.fillRect(QRectF(1, y - 1.5 * facing, kWheelWidth - 2, 3 * facing), kLime);
            continue;
        }
        p.fillRect(QRectF(0, y - 0.6 * facing, kWheelWidth, 1.2 * facing), QColor(0, 0, 0, 220));
        QColor shine(120, 120, 124);
        shine.setAlphaF(float(0.8 * facing));
        p.fillRect(QRectF(0, y + 0.6 * facing, kWheelWidth, 0.6 * facing), shine);
    }
    // The slot's edges.
    p.fillRect(QRectF(0, 0, 1, kWheelFrameHeight), QColor(0, 0, 0, 160));
    p.fillRect(QRectF(kWheelWidth - 1, 0, 1, kWheelFrameHeight), QColor(0, 0, 0, 160));
}

void drawWheel(QPainter& p) {
    for (int f = 0; f < kWheelFrames; ++f) {
        p.save();
        p.translate(0, f * kWheelFrameHeight);
        p.setClipRect(QRectF(0, 0, kWheelWidth, kWheelFrameHeight));
        drawWheelFrame(p, 1 - 2.0 * f / (kWheelFrames - 1));
        p.restore();
    }
}

// Waveform pictures, 40 x 22: one period of the wave as a 2-point stroke, centred,
// in the value colour when on and at alpha 0.35 when off.
constexpr double kWaveLeft = 5, kWaveRight = 35; // points
constexpr double kWaveTop = 5, kWaveBottom = 17; // points
constexpr int kWaveSamples = 64;

QColor waveInk(bool on) {
    QColor c(216, 255, 134);
    if (!on) c.setAlphaF(0.35f);
    return c;
}

// `shape` maps the phase 0..1 to -1..1 (up is positive).
void strokeWave(QPainter& p, bool on, const std::function<double(double)>& shape) {
    QPainterPath path;
    const double mid = (kWaveTop + kWaveBottom) / 2, amp = (kWaveBottom - kWaveTop) / 2;
    for (int i = 0; i <= kWaveSamples; ++i) {
        const double t = double(i) / kWaveSamples;
        const QPointF pt(kWaveLeft + t * (kWaveRight - kWaveLeft), mid - amp * shape(t));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(waveInk(on), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Straight segments through the given points (phase, level).
void strokePolyline(QPainter& p, bool on, std::initializer_list<QPointF> points) {
    QPainterPath path;
    const double mid = (kWaveTop + kWaveBottom) / 2, amp = (kWaveBottom - kWaveTop) / 2;
    bool first = true;
    for (const QPointF& q : points) {
        const QPointF pt(kWaveLeft + q.x() * (kWaveRight - kWaveLeft), mid - amp * q.y());
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    p.setPen(QPen(waveInk(on), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawSine(QPainter& p, bool on) {
    strokeWave(p, on, [](double t) { return std::sin(2 * 3.14159265358979 * t); });
}
void drawTriangle(QPainter& p, bool on) {
    strokePolyline(p, on, {{0, 0}, {0.25, 1}, {0.75, -1}, {1, 0}});
}
void drawSquare(QPainter& p, bool on) {
    strokePolyline(p, on, {{0, 0}, {0, 1}, {0.5, 1}, {0.5, -1}, {1, -1}, {1, 0}});
}
void drawSawUp(QPainter& p, bool on) {
    strokePolyline(p, on, {{0, -1}, {1, 1}, {1, -1}});
}
void drawSawDown(QPainter& p, bool on) {
    strokePolyline(p, on, {{0, 1}, {1, -1}, {1, 1}});
}
void drawSampleHold(QPainter& p, bool on) {
    // Four held steps of different heights.
    strokePolyline(
        p, on,
        {{0, 0.4}, {0.25, 0.4}, {0.25, -0.8}, {0.5, -0.8}, {0.5, 1}, {0.75, 1}, {0.75, -0.2}, {1, -0.2}});
}

constexpr QSizeF kWaveSize(40, 22);

// The style book's colours.
const QColor kStyleBackground(32, 36, 41);
const QColor kStylePlate(66, 80, 52);
const QColor kStyleLime(216, 255, 134);
const QColor kStyleTip(132, 177, 39);

void drawAboutBackground(QPainter& p) {
    // 350 x 150: the information screen's band, dark grey falling to near black, with
    // three faint waves in the plate colour and a lime hairline at the bottom.
    QLinearGradient band(QPointF(0, 0), QPointF(0, 150));
    band.setColorAt(0.0, kStyleBackground);
    band.setColorAt(1.0, QColor(14, 16, 18));
    p.fillRect(QRectF(0, 0, 350, 150), band);
    for (int w = 0; w < 3; ++w) {
        QPainterPath wave;
        const double mid = 96 + w * 14;
        wave.moveTo(0, mid);
        for (int x = 0; x <= 350; x += 5) wave.lineTo(x, mid + std::sin((x + w * 40) / 38.0) * (10 - w * 2));
        QColor c = kStylePlate;
        c.setAlphaF(0.55f - float(w) * 0.15f);
        p.setPen(QPen(c, 2));
        p.drawPath(wave);
    }
    QColor hair = kStyleLime;
    hair.setAlphaF(0.35f);
    p.fillRect(QRectF(0, 149, 350, 1), hair);
}

void drawAboutIcon(QPainter& p) {
    // 60 x 60: our emblem: a dark rounded plate, a lime "Z" drawn as one stroke whose
    // middle bar is a wave.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(1, 1, 58, 58), 13, 13);
    QLinearGradient fill(QPointF(0, 0), QPointF(0, 60));
    fill.setColorAt(0.0, QColor(52, 62, 42));
    fill.setColorAt(1.0, kStyleBackground);
    p.fillPath(plate, fill);
    p.setPen(QPen(kStyleTip, 1.5));
    p.drawPath(plate);
    QPainterPath z;
    z.moveTo(16, 17);
    z.lineTo(44, 17);
    z.cubicTo(QPointF(38, 26), QPointF(26, 30), QPointF(30, 30));
    z.cubicTo(QPointF(34, 30), QPointF(22, 34), QPointF(16, 43));
    z.lineTo(44, 43);
    p.setPen(QPen(kStyleLime, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(z);
}

void drawInfoIconSoundFont(QPainter& p) {
    // 56 x 56: the sound-content row's icon: seven level bars of a sound on the plate colour.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, 56, 56), 8, 8);
    p.fillPath(plate, kStylePlate);
    const double heights[] = {12, 22, 34, 26, 38, 20, 10};
    p.setPen(Qt::NoPen);
    p.setBrush(kStyleLime);
    for (int i = 0; i < 7; ++i) {
        const double h = heights[i];
        p.drawRoundedRect(QRectF(8 + i * 6, 28 - h / 2, 4, h), 2, 2);
    }
}

// ---- The main screen ----------------------------------------------------------------

QFont captionFont(double size, bool bold = false) {
    QFont f(QStringLiteral("League Spartan"));
    f.setPixelSize(int(size));
    f.setBold(bold);
    return f;
}

void caption(QPainter& p, const QRectF& box, const QString& text, double size, const QColor& colour,
             bool bold = false) {
    p.setFont(captionFont(size, bold));
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void drawBackgroundExtended(QPainter& p) {
    // 1,024 x 951: the 183-point title band, the mode bar's plate (60), the page
    // container's area (614) and at the bottom the compact panel's plate (94).
    const double width = 1024, band = 183, bar = 60, container = 614;
    QLinearGradient title(QPointF(0, 0), QPointF(0, band));
    title.setColorAt(0.0, QColor(10, 12, 14));
    title.setColorAt(1.0, kStyleBackground);
    p.fillRect(QRectF(0, 0, width, band), title);
    for (int w = 0; w < 4; ++w) {
        QPainterPath wave;
        const double mid = 120 + w * 11;
        wave.moveTo(0, mid);
        for (int x = 0; x <= 1024; x += 8) wave.lineTo(x, mid + std::sin((x + w * 90) / 70.0) * (14 - w * 3));
        QColor c = kStylePlate;
        c.setAlphaF(0.6f - float(w) * 0.12f);
        p.setPen(QPen(c, 2));
        p.drawPath(wave);
    }
    caption(p, QRectF(0, 30, width, 70), QStringLiteral("Zem"), 64, kStyleLime, true);
    QColor soft = kStyleLime;
    soft.setAlphaF(0.6f);
    caption(p, QRectF(0, 96, width, 20), QStringLiteral("MUSIC WORKSTATION"), 13, soft);

    // The mode bar: the plate, a dark window behind the name display, the key captions.
    const double top = band;
    QLinearGradient plate(QPointF(0, top), QPointF(0, top + bar));
    plate.setColorAt(0.0, kStylePlate.lighter(118));
    plate.setColorAt(1.0, kStylePlate.darker(125));
    p.fillRect(QRectF(0, top, width, bar), plate);
    p.fillRect(QRectF(0, top, width, 1), QColor(120, 140, 96));
    p.fillRect(QRectF(0, top + bar - 1, width, 1), QColor(16, 20, 12));
    QPainterPath window;
    window.addRoundedRect(QRectF(266, top + 2, 392, 50), 5, 5);
    p.fillPath(window, QColor(8, 10, 8));
    p.setPen(QPen(QColor(30, 38, 24), 1));
    p.drawPath(window);
    const char* const modes[] = {"COMBI", "MULTI", "PROG"};
    for (int i = 0; i < 3; ++i) {
        const double x = width - 183.5 - 66.5 * (2 - i);
        caption(p, QRectF(x - 10, top + 1, 68, 9), QString::fromLatin1(modes[i]), 7, kStyleLime);
    }

    // The page container's area.
    p.fillRect(QRectF(0, top + bar, width, container), kStyleBackground);

    // The compact panel's plate with its captions, shown only by that panel.
    const double panel = top + bar + container;
    p.fillRect(QRectF(0, panel, width, 951 - panel), QColor(24, 28, 32));
    p.fillRect(QRectF(0, panel, width, 1), kStylePlate);
    // Each caption sits just above its key: the panel shows the picture's bottom 110
    // points, so a key at panel y sits at 951 - 110 + y here.
    const double panelTop = 951 - 110;
    const struct {
        QRectF box; // in the panel's points
        const char* text;
    } panelCaptions[] = {{QRectF(10, 24, 63, 12), "CHORD"},
                         {QRectF(70, 30, 58, 12), "SCALE"},
                         {QRectF(12, 71, 116, 12), "OCTAVE"},
                         {QRectF(950, 30, 78, 12), "X/Y PAD"},
                         {QRectF(950, 70, 78, 12), "KEYBOARD"}};
    for (const auto& c : panelCaptions)
        caption(p, c.box.translated(0, panelTop), QString::fromLatin1(c.text), 9, kStyleLime);
}

void drawRedButton(QPainter& p, bool lit, bool pressed) {
    // 48 x 58: a lamp key: a dark key cap with a red lamp, glowing when lit; pressed darker.
    QPainterPath cap;
    cap.addRoundedRect(QRectF(4, 10, 40, 40), 6, 6);
    QLinearGradient body(QPointF(0, 10), QPointF(0, 50));
    body.setColorAt(0.0, pressed ? QColor(40, 44, 40) : QColor(70, 76, 68));
    body.setColorAt(1.0, pressed ? QColor(16, 18, 16) : QColor(28, 32, 28));
    p.fillPath(cap, body);
    p.setPen(QPen(QColor(10, 12, 10), 1));
    p.drawPath(cap);
    const QPointF centre(24, 30);
    if (lit) {
        QRadialGradient glow(centre, 18);
        glow.setColorAt(0.0, QColor(255, 60, 40, 200));
        glow.setColorAt(1.0, QColor(255, 40, 20, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 18, 18);
    }
    QRadialGradient lamp(centre - QPointF(2, 2), 9);
    const QColor core = lit ? QColor(255, 110, 90) : QColor(110, 30, 26);
    const QColor rim = lit ? QColor(220, 30, 20) : QColor(60, 14, 12);
    lamp.setColorAt(0.0, pressed ? core.darker(130) : core);
    lamp.setColorAt(1.0, pressed ? rim.darker(130) : rim);
    p.setPen(QPen(QColor(20, 6, 6), 1));
    p.setBrush(lamp);
    p.drawEllipse(centre, 8, 8);
}

void drawMenuKey(QPainter& p, const char* word, bool on) {
    // 53 x 30: the word on a small key; lit lime when held.
    QPainterPath key;
    key.addRoundedRect(QRectF(3, 3, 47, 24), 4, 4);
    QLinearGradient body(QPointF(0, 3), QPointF(0, 27));
    body.setColorAt(0.0, on ? QColor(30, 34, 28) : QColor(58, 64, 54));
    body.setColorAt(1.0, on ? QColor(14, 16, 14) : QColor(30, 34, 30));
    p.fillPath(key, body);
    p.setPen(QPen(on ? kStyleLime : QColor(12, 14, 12), 1));
    p.drawPath(key);
    QColor ink = kStyleLime;
    if (!on) ink.setAlphaF(0.8f);
    caption(p, QRectF(3, 3, 47, 24), QString::fromLatin1(word), 9, ink);
}

void drawPageKey(QPainter& p, const char* word, bool on) {
    // 73 x 40: the page's title on a key; lit lime when its page is shown.
    QPainterPath key;
    key.addRoundedRect(QRectF(2, 4, 69, 32), 4, 4);
    QLinearGradient body(QPointF(0, 4), QPointF(0, 36));
    body.setColorAt(0.0, on ? QColor(64, 78, 40) : QColor(52, 57, 50));
    body.setColorAt(1.0, on ? QColor(34, 44, 22) : QColor(28, 31, 28));
    p.fillPath(key, body);
    p.setPen(QPen(on ? kStyleLime : QColor(12, 14, 12), 1));
    p.drawPath(key);
    QColor ink = kStyleLime;
    if (!on) ink.setAlphaF(0.6f);
    caption(p, QRectF(2, 4, 69, 32), QString::fromLatin1(word), 10, ink);
}

void drawTimbreKey(QPainter& p, bool on) {
    // 27 x 21: a small mixer emblem, three faders with their knobs; lime when on.
    QColor ink = kStyleLime;
    if (!on) ink.setAlphaF(0.45f);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.5));
    const double knobs[] = {7, 13, 9};
    for (int i = 0; i < 3; ++i) {
        const double x = 6.5 + 7 * i;
        p.drawLine(QPointF(x, 2), QPointF(x, 19));
        p.fillRect(QRectF(x - 3, knobs[i] - 1.5, 6, 3), ink);
    }
}

const QSizeF kRedButtonSize(48, 58), kMenuKeySize(53, 30), kPageKeySize(73, 40), kTimbreKeySize(27, 21);

// The keyboard tray's plates (1,024 x 310): captions for the buttons, which carry images only.
void trayPlate(QPainter& p) {
    QLinearGradient plate(QPointF(0, 0), QPointF(0, 310));
    plate.setColorAt(0.0, QColor(44, 48, 52));
    plate.setColorAt(1.0, QColor(24, 26, 30));
    p.fillRect(QRectF(0, 0, 1024, 310), plate);
    p.fillRect(QRectF(0, 0, 1024, 1), kStylePlate);
}

void well(QPainter& p, const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, 5, 5);
    p.fillPath(path, QColor(10, 12, 12));
    p.setPen(QPen(QColor(70, 80, 60), 1));
    p.drawPath(path);
}

void drawBackgroundKeyboard(QPainter& p) {
    trayPlate(p);
    well(p, QRectF(10, 93, 31, 172));
    well(p, QRectF(52, 93, 31, 172));
    caption(p, QRectF(69, 19, 70, 21), QStringLiteral("X/Y PAD"), 9, kStyleLime);
    caption(p, QRectF(885, 19, 70, 21), QStringLiteral("CLOSE"), 9, kStyleLime);
    caption(p, QRectF(686, 4, 116, 14), QStringLiteral("OCTAVE"), 9, kStyleLime);
    caption(p, QRectF(0, 274, 51, 14), QStringLiteral("PITCH"), 9, kStyleLime);
    caption(p, QRectF(42, 274, 51, 14), QStringLiteral("MOD"), 9, kStyleLime);
}

void drawBackgroundJumel(QPainter& p) {
    trayPlate(p);
    for (double x : {175.0, 550.0}) {
        QPainterPath pad;
        pad.addRoundedRect(QRectF(x, 49, 299, 233), 8, 8);
        p.fillPath(pad, QColor(16, 18, 20));
        p.setPen(QPen(kStylePlate, 2));
        p.drawPath(pad);
    }
    QPainterPath lcd;
    lcd.addRoundedRect(QRectF(907, 95, 97, 26), 4, 4);
    p.fillPath(lcd, QColor(8, 10, 8));
    caption(p, QRectF(69, 19, 80, 21), QStringLiteral("KEYBOARD"), 9, kStyleLime);
    caption(p, QRectF(885, 19, 70, 21), QStringLiteral("CLOSE"), 9, kStyleLime);
    caption(p, QRectF(28.5, 72, 82, 14), QStringLiteral("HOLD"), 9, kStyleLime);
    const char* const assigns[] = {"JOYSTICK", "OSC", "FILTER", "EFFECT"};
    const char* const voices[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) {
        const double y = 206 + 43 * (i / 2);
        caption(p, QRectF(10 + 57 * (i % 2), y, 62, 28), QString::fromLatin1(assigns[i]), 9, kStyleLime);
        caption(p, QRectF(895 + 58 * (i % 2), y, 62, 28), QString::fromLatin1(voices[i]), 11, kStyleLime);
    }
}

// A key on a 3-point transparent margin; lit lime when on, darker while pressed.
void drawTrayKey(QPainter& p, const QRectF& key, bool on, bool pressed, int arrow) {
    QPainterPath path;
    path.addRoundedRect(key, 4, 4);
    QLinearGradient body(key.topLeft(), key.bottomLeft());
    // Translucent, so that the plate's caption under the key shows through.
    const QColor top = on ? QColor(80, 96, 52, 150) : QColor(62, 68, 60, 120);
    const QColor bottom = on ? QColor(40, 52, 24, 150) : QColor(28, 32, 28, 120);
    body.setColorAt(0.0, pressed ? top.darker(140) : top);
    body.setColorAt(1.0, pressed ? bottom.darker(140) : bottom);
    p.fillPath(path, body);
    p.setPen(QPen(on ? kStyleLime : QColor(12, 14, 12), 1));
    p.drawPath(path);
    if (arrow != 0) {
        const QPointF c = key.center();
        QPainterPath tri;
        tri.moveTo(c.x() - 6, c.y() + 3 * arrow);
        tri.lineTo(c.x() + 6, c.y() + 3 * arrow);
        tri.lineTo(c.x(), c.y() - 4 * arrow);
        tri.closeSubpath();
        p.fillPath(tri, pressed ? kStyleLime : QColor(170, 190, 140));
    }
}

const QSizeF kTrayKeySize(58, 21), kChordKeySize(68, 34);
const QRectF kTrayKey(2, 2, 54, 17), kChordKey(3, 3, 62, 28);

// A key of the scaled pads, 44 x 88, drawn to be stretched with caps of 40 top and
// bottom and 18 left and right: a rounded top, a face with a soft gradient and a dark
// gap on both sides; lit lime when on.
constexpr QSizeF kPadKeySize(44, 88);

void drawPadKey(QPainter& p, bool black, bool on) {
    const QRectF face(1.5, 0, kPadKeySize.width() - 3, kPadKeySize.height() - 1);
    QPainterPath shape;
    shape.addRoundedRect(face, 8, 8);
    // Square off the bottom corners: the key sits on the panel's edge.
    shape.addRect(QRectF(face.left(), face.bottom() - 10, face.width(), 10));
    shape.setFillRule(Qt::WindingFill);
    QLinearGradient body(face.topLeft(), face.bottomLeft());
    if (on) {
        body.setColorAt(0, kLime);
        body.setColorAt(1, kLimeDeep);
    } else if (black) {
        body.setColorAt(0, QColor(58, 58, 64));
        body.setColorAt(1, QColor(26, 26, 30));
    } else {
        body.setColorAt(0, QColor(246, 243, 232));
        body.setColorAt(1, QColor(204, 200, 188));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawPath(shape.simplified());
    // A thin highlight along the rounded top.
    QColor shine = on ? QColor(240, 255, 200) : black ? QColor(110, 110, 118) : QColor(255, 255, 255);
    shine.setAlphaF(0.7f);
    p.setPen(QPen(shine, 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(face.left() + 8, 1), QPointF(face.right() - 8, 1));
}

// A plain key of the compact panel, 58 x 21; its caption is in the panel's background.
void drawFullsizeKey(QPainter& p, bool pressed) {
    drawTrayKey(p, kTrayKey, false, pressed, 0);
}

// ---- Card pictures: one per card bank, from the UI's own tables ----

enum class Emblem { Bars, Keys, Wave, Drum, Star, Strings, Globe, Person, Bolt };

// The emblem of each bank's family.
constexpr Emblem kCardEmblems[zem::CardBankTable::kCount] = {
    Emblem::Bars,   Emblem::Bars,    Emblem::Bars,    Emblem::Wave,  Emblem::Drum,   Emblem::Strings, // 0-5
    Emblem::Keys,   Emblem::Strings, Emblem::Wave,    Emblem::Drum,  Emblem::Keys,   Emblem::Globe,   // 6-11
    Emblem::Wave,   Emblem::Wave,    Emblem::Globe,   Emblem::Bolt,  Emblem::Drum,   Emblem::Wave,    // 12-17
    Emblem::Globe,  Emblem::Globe,   Emblem::Globe,   Emblem::Star,  Emblem::Person, Emblem::Person,  // 18-23
    Emblem::Person, Emblem::Person,  Emblem::Bars,    Emblem::Wave,  Emblem::Drum,   Emblem::Bars,    // 24-29
    Emblem::Bars,   Emblem::Bars,    Emblem::Strings, Emblem::Globe, Emblem::Bolt,   Emblem::Wave,    // 30-35
    Emblem::Wave,   Emblem::Bars,    Emblem::Bars,    Emblem::Star,  Emblem::Bars,   Emblem::Bars,    // 36-41
};

QColor fromCardColor(const zem::CardColor& c) {
    return QColor(std::clamp(c.red, 0, 255), std::clamp(c.green, 0, 255), std::clamp(c.blue, 0, 255));
}

void drawEmblem(QPainter& p, Emblem emblem, const QRectF& box, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const double w = box.width(), h = box.height();
    switch (emblem) {
    case Emblem::Bars:
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(
                QRectF(box.left() + w * 0.1, box.top() + h * (0.1 + i * 0.22), w * 0.8, h * 0.14), 2, 2);
        break;
    case Emblem::Keys: {
        const QRectF keys(box.left(), box.top() + h * 0.15, w, h * 0.7);
        p.drawRect(keys);
        for (int i = 1; i < 7; ++i)
            p.drawLine(QPointF(keys.left() + keys.width() * i / 7, keys.top()),
                       QPointF(keys.left() + keys.width() * i / 7, keys.bottom()));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i : {1, 2, 4, 5, 6})
            p.drawRect(QRectF(keys.left() + keys.width() * i / 7 - keys.width() / 28, keys.top(),
                              keys.width() / 14, keys.height() * 0.6));
        break;
    }
    case Emblem::Wave: {
        QPainterPath path;
        path.moveTo(box.left(), c.y());
        for (int i = 1; i <= 64; ++i) {
            const double x = box.left() + w * i / 64;
            path.lineTo(x, c.y() - std::sin(i / 64.0 * 4 * M_PI) * h * 0.35);
        }
        p.drawPath(path);
        break;
    }
    case Emblem::Drum: {
        const QRectF top(box.left() + w * 0.1, box.top() + h * 0.15, w * 0.8, h * 0.25);
        p.drawEllipse(top);
        p.drawLine(top.bottomLeft() - QPointF(0, top.height() / 2),
                   QPointF(top.left(), box.bottom() - h * 0.2));
        p.drawLine(top.bottomRight() - QPointF(0, top.height() / 2),
                   QPointF(top.right(), box.bottom() - h * 0.2));
        p.drawArc(QRectF(top.left(), box.bottom() - h * 0.2 - top.height() / 2, top.width(), top.height()),
                  180 * 16, 180 * 16);
        break;
    }
    case Emblem::Star: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 ? 0.2 : 0.48) * std::min(w, h);
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            i ? star.lineTo(q) : star.moveTo(q);
        }
        star.closeSubpath();
        p.setBrush(ink);
        p.drawPath(star);
        break;
    }
    case Emblem::Strings:
        for (int i = 0; i < 5; ++i) {
            const double y = box.top() + h * (0.15 + i * 0.175);
            p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        }
        p.drawLine(QPointF(box.left() + w * 0.3, box.top()), QPointF(box.left() + w * 0.3, box.bottom()));
        p.drawLine(QPointF(box.left() + w * 0.65, box.top()), QPointF(box.left() + w * 0.65, box.bottom()));
        break;
    case Emblem::Globe: {
        const double r = std::min(w, h) * 0.45;
        p.drawEllipse(c, r, r);
        p.drawEllipse(c, r * 0.45, r);
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        break;
    }
    case Emblem::Person: {
        const double r = std::min(w, h) * 0.18;
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x(), box.top() + h * 0.3), r, r);
        p.drawChord(QRectF(c.x() - r * 2.2, box.top() + h * 0.55, r * 4.4, h * 0.7), 0, 180 * 16);
        break;
    }
    case Emblem::Bolt: {
        QPainterPath bolt;
        bolt.moveTo(c.x() + w * 0.1, box.top());
        bolt.lineTo(c.x() - w * 0.25, c.y() + h * 0.05);
        bolt.lineTo(c.x(), c.y() + h * 0.05);
        bolt.lineTo(c.x() - w * 0.1, box.bottom());
        bolt.lineTo(c.x() + w * 0.25, c.y() - h * 0.05);
        bolt.lineTo(c.x(), c.y() - h * 0.05);
        bolt.closeSubpath();
        p.setBrush(ink);
        p.drawPath(bolt);
        break;
    }
    }
    p.restore();
}

// Cards 115 x 175 (the 23:35 card); the later model's disks 150 x 150.
QSizeF cardPictureSize(int bank) {
    return bank >= 26 && bank <= 36 ? QSizeF(150, 150) : QSizeF(115, 175);
}

void drawCard(QPainter& p, int bank) {
    const QSizeF size = cardPictureSize(bank);
    const QColor body = fromCardColor(zem::kCardColors[bank]);
    const QColor edge = fromCardColor(zem::cardEdgeColor(zem::CardBankTable::pictureName(bank)));
    const bool disk = size.width() == size.height();
    const QColor ink = body.lightnessF() > 0.55 ? QColor(30, 30, 34) : QColor(255, 255, 255);
    const QRectF area(QPointF(0, 0), size);
    p.setPen(QPen(edge, 2));
    p.setBrush(body);
    p.drawRoundedRect(area.adjusted(1, 1, -1, -1), disk ? 6 : 8, disk ? 6 : 8);
    if (disk) {
        // The disk's shutter and hub.
        p.setPen(Qt::NoPen);
        p.setBrush(edge);
        p.drawRect(QRectF(size.width() * 0.3, 1, size.width() * 0.4, size.height() * 0.18));
    }
    const QString title = QString::fromUtf8(zem::CardBankTable::title(bank));
    const QStringList lines = title.split(QLatin1Char('\n'));
    const double top = disk ? size.height() * 0.24 : size.height() * 0.08;
    QFont first(QStringLiteral("Futura-Medium"));
    first.setPixelSize(disk ? 15 : 13);
    QFont second(QStringLiteral("Futura"));
    second.setPixelSize(disk ? 12 : 10);
    p.setPen(ink);
    p.setFont(first);
    p.drawText(QRectF(4, top, size.width() - 8, 18), Qt::AlignHCenter | Qt::AlignVCenter, lines.value(0));
    p.setFont(second);
    p.drawText(QRectF(4, top + 18, size.width() - 8, 28), Qt::AlignHCenter | Qt::TextWordWrap,
               lines.value(1));
    const QRectF box =
        disk ? QRectF(size.width() * 0.3, size.height() * 0.58, size.width() * 0.4, size.height() * 0.3)
             : QRectF(size.width() * 0.22, size.height() * 0.45, size.width() * 0.56, size.height() * 0.36);
    drawEmblem(p, kCardEmblems[bank], box, ink);
}

// The global page's micro-tune keys (35 x 100): twelve faces side by side, one per note,
// each under its tuning button. Both are drawn the full height: an ivory face or a dark
// one, with a thin outline and a rounded foot.
const QSizeF kGlobalKeySize(35, 100);

void drawGlobalKey(QPainter& p, bool black) {
    const QRectF face(0.5, 0.5, kGlobalKeySize.width() - 1, kGlobalKeySize.height() - 1);
    QPainterPath shape;
    shape.moveTo(face.topLeft());
    shape.lineTo(face.topRight());
    shape.lineTo(face.right(), face.bottom() - 4);
    shape.quadTo(face.bottomRight(), QPointF(face.right() - 4, face.bottom()));
    shape.lineTo(face.left() + 4, face.bottom());
    shape.quadTo(face.bottomLeft(), QPointF(face.left(), face.bottom() - 4));
    shape.closeSubpath();
    QLinearGradient fill(0, 0, 0, kGlobalKeySize.height());
    if (black) {
        fill.setColorAt(0, QColor(22, 22, 25));
        fill.setColorAt(0.85, QColor(48, 48, 54));
        fill.setColorAt(1, QColor(30, 30, 34));
    } else {
        fill.setColorAt(0, QColor(214, 210, 198));
        fill.setColorAt(0.85, QColor(246, 243, 232));
        fill.setColorAt(1, QColor(206, 202, 190));
    }
    p.setBrush(fill);
    p.setPen(QPen(black ? QColor(90, 90, 96) : QColor(40, 40, 40), 1));
    p.drawPath(shape);
}

const Picture kPictures[] = {
    {"BarBackChevron", QSizeF(13, 21), drawBackChevron},
    {"BarActionIcon", QSizeF(22, 26), drawActionIcon},
    {"JumelPadLed", QSizeF(114, 114), drawJumelPadLed},
    {"Keyboard_White_C-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'C', false); }},
    {"Keyboard_White_C-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'C', true); }},
    {"Keyboard_White_D-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'D', false); }},
    {"Keyboard_White_D-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'D', true); }},
    {"Keyboard_White_E-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'E', false); }},
    {"Keyboard_White_E-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'E', true); }},
    {"Keyboard_White_F-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'F', false); }},
    {"Keyboard_White_F-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'F', true); }},
    {"Keyboard_White_G-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'G', false); }},
    {"Keyboard_White_G-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'G', true); }},
    {"Keyboard_White_A-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'A', false); }},
    {"Keyboard_White_A-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'A', true); }},
    {"Keyboard_White_B-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'B', false); }},
    {"Keyboard_White_B-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, 'B', true); }},
    {"Keyboard_White_C2-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, '2', false); }},
    {"Keyboard_White_C2-on-Zem", QSizeF(kKeyWidth, kWhiteKeyHeight),
     [](QPainter& p) { drawWhiteKey(p, '2', true); }},
    {"Keyboard_Black_Off-Zem", QSizeF(kKeyWidth, kBlackKeyHeight),
     [](QPainter& p) { drawBlackKey(p, false); }},
    {"Keyboard_Black_On-Zem", QSizeF(kKeyWidth, kBlackKeyHeight), [](QPainter& p) { drawBlackKey(p, true); }},
    {"Zem_GlobalKey_White", kGlobalKeySize, [](QPainter& p) { drawGlobalKey(p, false); }},
    {"Zem_GlobalKey_Black", kGlobalKeySize, [](QPainter& p) { drawGlobalKey(p, true); }},
    {"Wheel", QSizeF(kWheelWidth, kWheelFrameHeight* kWheelFrames), drawWheel},
    {"Waveform_Sine_On", kWaveSize, [](QPainter& p) { drawSine(p, true); }},
    {"Waveform_Sine_Off", kWaveSize, [](QPainter& p) { drawSine(p, false); }},
    {"Waveform_Triangle_On", kWaveSize, [](QPainter& p) { drawTriangle(p, true); }},
    {"Waveform_Triangle_Off", kWaveSize, [](QPainter& p) { drawTriangle(p, false); }},
    {"Waveform_Square_On", kWaveSize, [](QPainter& p) { drawSquare(p, true); }},
    {"Waveform_Square_Off", kWaveSize, [](QPainter& p) { drawSquare(p, false); }},
    {"Waveform_SawUp_On", kWaveSize, [](QPainter& p) { drawSawUp(p, true); }},
    {"Waveform_SawUp_Off", kWaveSize, [](QPainter& p) { drawSawUp(p, false); }},
    {"Waveform_SawDown_On", kWaveSize, [](QPainter& p) { drawSawDown(p, true); }},
    {"Waveform_SawDown_Off", kWaveSize, [](QPainter& p) { drawSawDown(p, false); }},
    {"Waveform_SH_On", kWaveSize, [](QPainter& p) { drawSampleHold(p, true); }},
    {"Waveform_SH_Off", kWaveSize, [](QPainter& p) { drawSampleHold(p, false); }},
    {"AboutBackground", QSizeF(350, 150), drawAboutBackground},
    {"AboutIcon", QSizeF(60, 60), drawAboutIcon},
    {"InfoIconSoundFont", QSizeF(56, 56), drawInfoIconSoundFont},
    {"Background_Extended", QSizeF(1024, 951), drawBackgroundExtended},
    {"RedButton_Off", kRedButtonSize, [](QPainter& p) { drawRedButton(p, false, false); }},
    {"RedButton_On", kRedButtonSize, [](QPainter& p) { drawRedButton(p, true, false); }},
    {"RedButton_Off_Highlighted", kRedButtonSize, [](QPainter& p) { drawRedButton(p, false, true); }},
    {"RedButton_On_Highlighted", kRedButtonSize, [](QPainter& p) { drawRedButton(p, true, true); }},
    {"SettingsButton_Off", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "SETTINGS", false); }},
    {"SettingsButton_On", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "SETTINGS", true); }},
    {"InfoButton_Off", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "INFO", false); }},
    {"InfoButton_On", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "INFO", true); }},
    {"FileButton_Off", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "FILE", false); }},
    {"FileButton_On", kMenuKeySize, [](QPainter& p) { drawMenuKey(p, "FILE", true); }},
    {"TimbreButton_Off", kTimbreKeySize, [](QPainter& p) { drawTimbreKey(p, false); }},
    {"TimbreButton_On", kTimbreKeySize, [](QPainter& p) { drawTimbreKey(p, true); }},
    {"PerformButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "PERFORM", false); }},
    {"PerformButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "PERFORM", true); }},
    {"MidiButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "MIDI", false); }},
    {"MidiButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "MIDI", true); }},
    {"MasterFxButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "MASTER FX", false); }},
    {"MasterFxButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "MASTER FX", true); }},
    {"EasyButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "EASY", false); }},
    {"EasyButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "EASY", true); }},
    {"OscButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "OSC", false); }},
    {"OscButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "OSC", true); }},
    {"VdfButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "VDF", false); }},
    {"VdfButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "VDF", true); }},
    {"VdaButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "VDA", false); }},
    {"VdaButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "VDA", true); }},
    {"ControlButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "CONTROL", false); }},
    {"ControlButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "CONTROL", true); }},
    {"IfxButton_Off", kPageKeySize, [](QPainter& p) { drawPageKey(p, "IFX", false); }},
    {"IfxButton_On", kPageKeySize, [](QPainter& p) { drawPageKey(p, "IFX", true); }},
    {"Background_Keyboard", QSizeF(1024, 310), drawBackgroundKeyboard},
    {"Background_Jumel", QSizeF(1024, 310), drawBackgroundJumel},
    {"OctaveButton_Down_Off", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, false, -1); }},
    {"OctaveButton_Down_On", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, true, -1); }},
    {"OctaveButton_Up_Off", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, false, 1); }},
    {"OctaveButton_Up_On", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, true, 1); }},
    {"KeyboardButton_Off", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, false, 0); }},
    {"KeyboardButton_On", kTrayKeySize, [](QPainter& p) { drawTrayKey(p, kTrayKey, false, true, 0); }},
    {"ChordButton_Off", kChordKeySize, [](QPainter& p) { drawTrayKey(p, kChordKey, false, false, 0); }},
    {"ChordButton_On", kChordKeySize, [](QPainter& p) { drawTrayKey(p, kChordKey, true, false, 0); }},
    {"ChordButton_Off_Highlighted", kChordKeySize,
     [](QPainter& p) { drawTrayKey(p, kChordKey, false, true, 0); }},
    {"ChordButton_On_Highlighted", kChordKeySize,
     [](QPainter& p) { drawTrayKey(p, kChordKey, true, true, 0); }},
    {"FullsizeButton_Off", kTrayKeySize, [](QPainter& p) { drawFullsizeKey(p, false); }},
    {"FullsizeButton_On", kTrayKeySize, [](QPainter& p) { drawFullsizeKey(p, true); }},
    {"Zem_Key_White_Off", kPadKeySize, [](QPainter& p) { drawPadKey(p, false, false); }},
    {"Zem_Key_White_On", kPadKeySize, [](QPainter& p) { drawPadKey(p, false, true); }},
    {"Zem_Key_Black_Off", kPadKeySize, [](QPainter& p) { drawPadKey(p, true, false); }},
    {"Zem_Key_Black_On", kPadKeySize, [](QPainter& p) { drawPadKey(p, true, true); }},
};

} // namespace

// Under ThreadSanitizer: Qt's raster engine shares large fills with its own thread
// pool, and Qt is not instrumented, so the sanitizer cannot see how those threads hand
// over; their accesses inside Qt are not this tool's races.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libQt6Core.so.6\nrace:libQt6Gui.so.6\n";
}

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artbuild RESOURCE_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/images");
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "artbuild: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    std::vector<Picture> pictures(std::begin(kPictures), std::end(kPictures));
    for (int bank = 0; bank < zem::CardBankTable::kCount; ++bank)
        pictures.push_back({zem::CardBankTable::pictureName(bank), cardPictureSize(bank),
                            [bank](QPainter& p) { drawCard(p, bank); }});
    for (const Picture& picture : pictures) {
        const QSize pixels = (picture.size * kScale).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // A size of fractional pixels is stretched to the whole pixels, so that an
            // image that fills its rectangle has no half-covered edge.
            p.scale(pixels.width() / picture.size.width(), pixels.height() / picture.size.height());
            picture.draw(p);
        }
        image = image.convertToFormat(QImage::Format_ARGB32);
        // Fixed resolution so that nothing of the machine goes into the file.
        image.setDotsPerMeterX(7559); // 192 DPI: two pixels per 96-DPI point
        image.setDotsPerMeterY(7559);
        const QString path = folder + QStringLiteral("/%1@2x.png").arg(QLatin1String(picture.name));
        const QString temporary = path + QStringLiteral(".part");
        if (!image.save(temporary, "PNG") || (QFile::exists(path) && !QFile::remove(path)) ||
            !QFile::rename(temporary, path)) {
            QFile::remove(temporary);
            std::fprintf(stderr, "artbuild: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QFile stamp(folder + QStringLiteral("/.artbuild"));
    if (!stamp.open(QIODevice::WriteOnly)) return 1;
    return 0;
}
