/*
 * Paints a turning box with a picture on its two large faces, projecting the corners by hand and
 * drawing them with QPainter. The controller owns the scene; the view reads it through a plain
 * pointer back to the controller and has to cope with there being none. startUpdate creates the
 * scene, loads the picture and starts the turn, and each frame tick then derives the angle from
 * the clock and asks for a redraw. stopUpdate drops the scene, which ends the ticks and leaves
 * nothing to paint.
 */
#include "ui/browsers/V9GLCardViewController.h"

#include "platform/ui/LayerClock.h"
#include "platform/ui/Touch.h"
#include "ui/browsers/CardBankTable.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zem {
namespace {

constexpr double kTurnSeconds = 16;
constexpr double kCameraZ = 4;
constexpr double kFieldOfView = 60 * M_PI / 180; // vertical
constexpr double kAmbient = 0.9;
constexpr double kSide = 160;
constexpr double kDegree = M_PI / 180;

struct Point3 {
    double x, y, z;
};

QColor lit(const QColor& c) {
    return QColor::fromRgbF(c.redF() * kAmbient, c.greenF() * kAmbient, c.blueF() * kAmbient, c.alphaF());
}

} // namespace

CardSceneView::CardSceneView(V9GLCardViewController* owner, const QRectF& frame)
    : ui::View(frame), controller(owner) {}

void CardSceneView::didMoveToHost() {
    updateTicks();
}

// Frame ticks run only while a scene exists, the view is shown and the turn is on.
void CardSceneView::updateTicks() {
    const bool run = controller->scene && controller->scene->running && host() && !isHidden();
    if (run && !receivesFrameTicks()) startFrameTicks();
    if (!run && receivesFrameTicks()) stopFrameTicks();
}

void CardSceneView::frameTick(double now) {
    if (!controller->scene || isHidden()) {
        updateTicks();
        return;
    }
    // Taken from the clock, not added up per frame, so late or dropped ticks do not slow the turn.
    controller->scene->angle = controller->angleAt(now);
    setNeedsDisplay();
}

void CardSceneView::touchesBegan(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    (void)event;
    if (!touches.empty()) lastX = touches.front()->locationIn(this).x();
}

void CardSceneView::touchesMoved(const ui::TouchSet& touches, const ui::TouchEvent& event) {
    (void)event;
    if (touches.empty() || !controller->scene) return;
    const double x = touches.front()->locationIn(this).x();
    // One point of drag is one degree: 30 points to the right add about 0.52 radians.
    controller->scene->handAngle += (x - lastX) * kDegree;
    lastX = x;
    controller->scene->angle = controller->angleAt(ui::LayerClock::instance().now());
    setNeedsDisplay();
}

void CardSceneView::draw(QPainter& painter, const QRectF&) {
    const CardScene* s = controller->scene.get();
    if (!s) return;
    const double w = s->size.Width / 2, h = s->size.Height / 2, d = s->size.Depth / 2;
    const double c = std::cos(s->angle), sn = std::sin(s->angle);
    // Focal length in points: 80 / tan 30° is about 138.6. With the default size the front face is
    // 3.775 from the camera at angle 0, so its half height of 1.45 spans about 53 points.
    const double focal = (kSide / 2) / std::tan(kFieldOfView / 2);
    // Turned about y (counter-clockwise seen from above), then projected from the camera.
    auto project = [&](const Point3& p) {
        const double x = p.x * c + p.z * sn;
        const double z = -p.x * sn + p.z * c;
        // Has to stay above zero, so no corner may reach the camera. The default card turns within
        // a radius of about 1.07, well short of 4.
        const double depth = kCameraZ - z;
        return std::pair<QPointF, double>(
            QPointF(kSide / 2 + focal * x / depth, kSide / 2 - focal * p.y / depth), z);
    };
    struct Face {
        std::array<Point3, 4> corners; // top-left, top-right, bottom-right, bottom-left seen from outside
        bool picture;
        bool mirrored;
    };
    // No top or bottom: the camera is level with the centre, so neither can face it.
    const Face faces[] = {
        {{{{-w, h, d}, {w, h, d}, {w, -h, d}, {-w, -h, d}}}, true, false}, // front
        {{{{w, h, -d}, {-w, h, -d}, {-w, -h, -d}, {w, -h, -d}}},
         true,
         false}, // back, the right way round from behind
        {{{{-w, h, -d}, {-w, h, d}, {-w, -h, d}, {-w, -h, -d}}}, false, false}, // left edge
        {{{{w, h, d}, {w, h, -d}, {w, -h, -d}, {w, -h, d}}}, false, false},     // right edge
    };
    struct Drawn {
        QPolygonF quad;
        double depth;
        bool picture;
    };
    std::vector<Drawn> drawn;
    for (const Face& f : faces) {
        QPolygonF quad;
        double depth = 0;
        for (const Point3& p : f.corners) {
            auto [point, z] = project(p);
            quad << point;
            depth += z;
        }
        // Seen from outside only: corners run clockwise on the screen.
        double area = 0;
        // Shoelace sum, twice the signed area. With y growing downwards a clockwise quad is
        // positive: the unit square gives 2, its reverse -2. Faces turned away or edge-on are
        // dropped below.
        for (int i = 0; i < 4; ++i) {
            const QPointF& a = quad[i];
            const QPointF& b = quad[(i + 1) % 4];
            area += a.x() * b.y() - b.x() * a.y();
        }
        if (area <= 1e-9) continue;
        drawn.push_back({quad, depth / 4, f.picture});
    }
    // A larger z is nearer the camera, so the nearest face is painted last.
    std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.depth < b.depth; });
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor edge = lit(s->edgeColor);
    for (const Drawn& face : drawn) {
        if (face.picture && !s->picture.isNull()) {
            const QSizeF size = s->picture.size();
            QTransform transform;
            const QPolygonF source{QPointF(0, 0), QPointF(size.width(), 0),
                                   QPointF(size.width(), size.height()), QPointF(0, size.height())};
            // Maps the picture's rectangle onto the projected quad. Where no such mapping exists,
            // the face falls through to the plain edge colour, as it does without a picture.
            if (QTransform::quadToQuad(source, face.quad, transform)) {
                painter.save();
                painter.setTransform(transform, true);
                s->picture.drawIn(painter, QRectF(QPointF(0, 0), size));
                // The ambient light darkens the picture too.
                painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgbF(0, 0, 0, 1 - kAmbient));
                painter.restore();
                continue;
            }
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(edge);
        painter.drawPolygon(face.quad);
    }
    painter.restore();
}

V9GLCardViewController::V9GLCardViewController() {
    cardSize = {2.1, 2.9, 0.45, 1.0 / 3};
}

void V9GLCardViewController::loadView() {
    sceneView = new CardSceneView(this, QRectF(0, 0, kSide, kSide));
    sceneView->setBackgroundColor(Qt::transparent);
    setView(sceneView);
}

void V9GLCardViewController::viewDidLoad() {}

void V9GLCardViewController::viewDidAppear(bool animated) {
    (void)animated;
    resetAction();
}

void V9GLCardViewController::setCardName(const QString& name) {
    cardName = name;
    reloadTexture();
}

void V9GLCardViewController::setCardSize(const BrowserCardSize& size) {
    cardSize = size;
    if (scene) {
        scene->size = size;
        if (sceneView) sceneView->setNeedsDisplay();
    }
}

void V9GLCardViewController::createScene() {
    // The scene has to exist first: reloadTexture and resetAction both return without one.
    scene = std::make_unique<CardScene>();
    scene->size = cardSize;
    reloadTexture();
    resetAction();
}

void V9GLCardViewController::reloadTexture() {
    if (!scene) return;
    scene->picture = cardName.isEmpty() ? ui::Image() : ui::Image::named(cardName);
    scene->edgeColor = retrieveSideColor(cardName);
    if (sceneView) sceneView->setNeedsDisplay();
}

// Brings the card back to face the camera, dropping any drag, and takes over the enabled flag.
// updateTicks comes after running is set because it reads it.
void V9GLCardViewController::resetAction() {
    if (!scene) return;
    scene->startTime = ui::LayerClock::instance().now();
    scene->handAngle = 0;
    scene->angle = 0;
    scene->running = enabled;
    if (sceneView) {
        sceneView->updateTicks();
        sceneView->setNeedsDisplay();
    }
}

// With the turn on, 4 s after the start give a quarter turn, pi / 2, plus the drag; with it off
// only the drag counts.
double V9GLCardViewController::angleAt(double now) const {
    if (!scene) return 0;
    const double turn = scene->running ? 2 * M_PI * ((now - scene->startTime) / kTurnSeconds) : 0;
    return turn + scene->handAngle;
}

// view() is called for its side effect of loading the scene view. A repeated start keeps the
// scene, so the card turns on without a jump.
void V9GLCardViewController::startUpdate() {
    view();
    if (!scene) createScene();
}

void V9GLCardViewController::stopUpdate() {
    scene.reset();
    if (sceneView) {
        sceneView->updateTicks();
        sceneView->setNeedsDisplay();
    }
}

void V9GLCardViewController::setEnabled(bool on) {
    enabled = on; // takes effect at the next resetAction
}

QColor V9GLCardViewController::retrieveSideColor(const QString& name) {
    // Kept in a local because the pointer passed below must stay valid through the call; an empty
    // name is passed as null.
    const QByteArray utf8 = name.toUtf8();
    const CardColor c = cardEdgeColor(name.isEmpty() ? nullptr : utf8.constData());
    return QColor(c.red, c.green, c.blue);
}

} // namespace zem
