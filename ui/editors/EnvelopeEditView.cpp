/*
 * Maps five envelope points to a curve, markers and four drag targets. Setters store a value and
 * raise `render` if it differs; updateUI() then moves the markers and targets and requests a
 * repaint, and draw() lowers the flag. The curve and the markers share ends(), xOfTime() and
 * yOfLevel(), which keeps them on the same spots. The MultiDragView hooks speak in target indexes
 * 0-3, which pointOfTarget() turns into envelope points for the current mode, so storage and
 * delegate reports use points throughout.
 */
#include "ui/editors/EnvelopeEditView.h"

#include "ui/controls/ToggleButton.h"
#include "ui/controls/V9UIFactory.h"
#include "ui/editors/EnvelopeEditViewDelegate.h"

#include <QPainter>
#include <QPainterPath>

namespace zem {

namespace {

constexpr double kInset = 8;         // points between the graph and each edge
constexpr int kHoldTime = 99;        // the sustain hold drawn between decay and release
constexpr int kAmpTotalTime = 495;   // four segments of at most 99 and the hold
constexpr int kPitchTotalTime = 396; // three segments and the hold
constexpr double kMarkerSize = 16;
constexpr double kSquareSize = 6;
const QColor kStrokeColour(216, 255, 134);
const QColor kFillColour(66, 80, 52, 153); // alpha 0.6

// The two "S" captions, start and sustain, do not clash: updateUI() hides one of them in each
// mode.
constexpr const char* kMarkerCaptions[EnvelopeEditView::kPointCount] = {"S", "A", "D", "S", "R"};
// Mode 0 drags points 1-4; the pitch shape the start, attack, decay and release.
constexpr int kAmpPoints[4] = {1, 2, 3, 4};
constexpr int kPitchPoints[4] = {0, 1, 2, 4};

bool isPoint(int point) {
    return point >= 0 && point < EnvelopeEditView::kPointCount;
}

// Tests the lower limit first, so crossed limits still give a defined result, where std::clamp
// would not: with lowest 10 and highest 5, 7 becomes 10 and 12 becomes 5.
float clipTo(float value, int lowest, int highest) {
    if (value < float(lowest)) return float(lowest);
    return std::min(value, float(highest));
}

} // namespace

EnvelopeEditView::EnvelopeEditView(const QRectF& frame) : MultiDragView(frame) {
    setTargetCount(4);
    // The drag limits start out equal to the drawn scale, but are separate from it: a later
    // setMinLevel() or setMaxLevel() changes the scale and leaves these arrays alone.
    minLevelValues.fill(bottomLevel);
    maxLevelValues.fill(topLevel);
    setupOutlets();
}

void EnvelopeEditView::setupOutlets() {
    for (int p = 0; p < kPointCount; ++p) {
        ToggleButton* m = V9UIFactory::generateTinyEnvelopeButtonAt(QRectF(0, 0, kMarkerSize, kMarkerSize),
                                                                    QString::fromLatin1(kMarkerCaptions[p]));
        m->setUserInteractionEnabled(false); // touches belong to the editor
        addSubview(m);
        markers[size_t(p)] = m;
    }
}

ToggleButton* EnvelopeEditView::marker(int point) const {
    return isPoint(point) ? markers[size_t(point)] : nullptr;
}

// The mode decides the time scale, the vertices and the target mapping, so a change needs a redraw
// and an updateUI() call to move the targets as well.
void EnvelopeEditView::setMode(int mode) {
    if (mode != shape) render = true;
    shape = mode;
}

void EnvelopeEditView::setTimes(const Points& times) {
    if (times != timeValues) render = true;
    timeValues = times;
}

void EnvelopeEditView::setLevels(const Points& levels) {
    if (levels != levelValues) render = true;
    levelValues = levels;
}

int EnvelopeEditView::getEnvelopeTime(int point) const {
    return isPoint(point) ? timeValues[size_t(point)] : 0;
}

int EnvelopeEditView::getEnvelopeLevel(int point) const {
    return isPoint(point) ? levelValues[size_t(point)] : 0;
}

void EnvelopeEditView::setEnvelopeTime(int point, int value) {
    if (!isPoint(point)) return;
    int& stored = timeValues[size_t(point)];
    if (stored != value) render = true;
    stored = value;
}

void EnvelopeEditView::setEnvelopeLevel(int point, int level) {
    if (!isPoint(point)) return;
    int& stored = levelValues[size_t(point)];
    if (stored != level) render = true;
    stored = level;
}

// Limits act on drags alone, in clipPointValue(). They raise no redraw, and a level already stored
// outside them stays as it is.
void EnvelopeEditView::setEnvelopeMinLevel(int point, int level) {
    if (isPoint(point)) minLevelValues[size_t(point)] = level;
}

void EnvelopeEditView::setEnvelopeMaxLevel(int point, int level) {
    if (isPoint(point)) maxLevelValues[size_t(point)] = level;
}

void EnvelopeEditView::setMinLevel(int level) {
    if (level != bottomLevel) render = true;
    bottomLevel = level;
}

void EnvelopeEditView::setMaxLevel(int level) {
    if (level != topLevel) render = true;
    topLevel = level;
}

void EnvelopeEditView::setIsDrawZeroLine(bool on) {
    if (on != drawZeroLine) render = true;
    drawZeroLine = on;
}

int EnvelopeEditView::pointOfTarget(int index) const {
    // -1 fails isPoint(), so the drag hooks ignore an index outside 0-3.
    if (index < 0 || index > 3) return -1;
    return shape == 0 ? kAmpPoints[index] : kPitchPoints[index];
}

// Searches the mapping backwards. Point 4 is target 3 in both shapes; point 0 gives -1 in mode 0,
// and point 3 gives -1 in the pitch shape.
int EnvelopeEditView::targetOfPoint(int point) const {
    for (int k = 0; k < 4; ++k)
        if (pointOfTarget(k) == point) return k;
    return -1;
}

// --- Geometry ---

int EnvelopeEditView::xOfTime(int cumulativeTime) const {
    const double total = shape == 0 ? kAmpTotalTime : kPitchTotalTime;
    // The total is the longest envelope the shape can have with times up to 99, so the scale stays
    // fixed while times change. At width 511 in mode 0, 495 points span 495 time units, and time
    // 99 lands at x = 8 + 99 = 107.
    return int(kInset + (bounds().width() - 2 * kInset) * cumulativeTime / total);
}

int EnvelopeEditView::yOfLevel(int level) const {
    const double h = bounds().height();
    // Equal limits leave no scale: every level lies at mid height.
    if (topLevel == bottomLevel) return int(h / 2);
    // Grows downward from the top, so higher levels get smaller y. At height 143 with limits -64
    // and 63, level 63 gives 135 - 127 = 8 and level 0 gives 135 - 64 = 71. Levels beyond the
    // limits are not clipped and fall outside the inset.
    return int((h - kInset) - (h - 2 * kInset) * (level - bottomLevel) / double(topLevel - bottomLevel));
}

// Running sums, so each end includes the segments before it. Times {0, 10, 20, 30, 40} give 10,
// 30, 60, 159, 199 in mode 0 and 10, 30, 30, 129, 169 in the pitch shape, where the sustain time
// is left out.
EnvelopeEditView::Ends EnvelopeEditView::ends() const {
    Ends e{};
    e.e1 = timeValues[1];
    e.e2 = e.e1 + timeValues[2];
    e.e3 = shape == 0 ? e.e2 + timeValues[3] : e.e2; // the pitch shape has no sustain segment
    e.e4 = e.e3 + kHoldTime;
    e.e5 = e.e4 + timeValues[4];
    return e;
}

// Both shapes begin on the level-0 line, which draw() relies on to close the filled area, and end
// with a flat run at the release level to the right inset. The pitch shape first rises or falls
// straight up the left inset to its start level, then rests at level 0 from the end of the decay
// to the release.
std::vector<QPointF> EnvelopeEditView::polyline() const {
    const Ends e = ends();
    const double right = bounds().width() - kInset;
    const int y0 = yOfLevel(0);
    const Points& l = levelValues;
    if (shape == 0)
        return {{kInset, double(y0)},
                {double(xOfTime(e.e1)), double(yOfLevel(l[1]))},
                {double(xOfTime(e.e2)), double(yOfLevel(l[2]))},
                {double(xOfTime(e.e3)), double(yOfLevel(l[3]))},
                {double(xOfTime(e.e4)), double(yOfLevel(l[3]))},
                {double(xOfTime(e.e5)), double(yOfLevel(l[4]))},
                {right, double(yOfLevel(l[4]))}};
    return {{kInset, double(y0)},
            {kInset, double(yOfLevel(l[0]))},
            {double(xOfTime(e.e1)), double(yOfLevel(l[1]))},
            {double(xOfTime(e.e2)), double(y0)},
            {double(xOfTime(e.e4)), double(y0)},
            {double(xOfTime(e.e5)), double(yOfLevel(l[4]))},
            {right, double(yOfLevel(l[4]))}};
}

// Equals the fifth vertex of polyline() in both shapes, so the square sits on the curve where the
// hold ends.
QPointF EnvelopeEditView::releaseStart() const {
    const int sustain = shape == 0 ? levelValues[3] : 0;
    return QPointF(xOfTime(ends().e4), yOfLevel(sustain));
}

QPointF EnvelopeEditView::markerCentre(int point) const {
    const Ends e = ends();
    const Points& l = levelValues;
    switch (point) {
    case 0:
        return QPointF(kInset, yOfLevel(l[0]));
    case 1:
        return QPointF(xOfTime(e.e1), yOfLevel(l[1]));
    case 2:
        // In the pitch shape the decay returns to level 0, so the marker stays on that line
        // whatever level is stored for point 2.
        return QPointF(xOfTime(e.e2), yOfLevel(shape == 0 ? l[2] : 0));
    case 3:
        return QPointF(xOfTime(e.e3), yOfLevel(l[3]));
    default:
        return QPointF(xOfTime(e.e5), yOfLevel(l[4]));
    }
}

// --- Drawing ---

void EnvelopeEditView::draw(QPainter& painter, const QRectF&) {
    // The view layer repaints the region from the views behind upward, so the editor's
    // clear background needs no clearing of its own.
    render = false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<QPointF> line = polyline();
    const double right = bounds().width() - kInset;
    const double y0 = yOfLevel(0);

    QPainterPath area;
    area.moveTo(line.front());
    for (size_t i = 1; i < line.size(); ++i) area.lineTo(line[i]);
    // Drops to the level-0 line at the right; closing the path then runs back along it to the
    // first vertex. The fill thus lies between the curve and level 0, above or below it.
    area.lineTo(right, y0);
    area.closeSubpath();
    painter.fillPath(area, kFillColour);

    // The line is stroked from the open polyline and not from `area`, which would also outline the
    // closing edges.
    painter.setPen(QPen(kStrokeColour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line.data(), int(line.size()));

    const QPointF release = releaseStart();
    const double half = kSquareSize / 2;
    painter.fillRect(QRectF(kInset - half, y0 - half, kSquareSize, kSquareSize), kStrokeColour);
    painter.fillRect(QRectF(release.x() - half, release.y() - half, kSquareSize, kSquareSize), kStrokeColour);
    painter.restore();
}

void EnvelopeEditView::updateUI() {
    startLabel()->setHidden(shape == 0);
    sustainLabel()->setHidden(shape != 0);
    const double half = kMarkerSize / 2;
    for (int p = 0; p < kPointCount; ++p) {
        ToggleButton* m = markers[size_t(p)];
        // A hidden marker keeps its last frame. That does not disturb the loop below, since the
        // point hidden for the mode is the one that has no drag target.
        if (m->isHidden()) continue;
        const QPointF c = markerCentre(p);
        m->setFrame(QRectF(p == 0 ? 0 : c.x() - half, c.y() - half, kMarkerSize, kMarkerSize));
    }
    // Read back from the marker frames set above, so this has to follow that loop.
    for (int k = 0; k < 4; ++k) setLocation(k, markers[size_t(pointOfTarget(k))]->frame().center());
    if (render) setNeedsDisplay();
}

void EnvelopeEditView::setPoint(int point) {
    selected = point;
    for (int p = 0; p < kPointCount; ++p) markers[size_t(p)]->setIsOn(p == point);
    // Release first, start last, the selected one on top of all.
    for (int p = kPointCount - 1; p >= 0; --p)
        if (p != point) bringSubviewToFront(markers[size_t(p)]);
    if (isPoint(point)) bringSubviewToFront(markers[size_t(point)]);
    // Only a target above 0 needs a new order: target 0 already leads the default, and a point
    // without a target (-1) leaves the default in place. Target 2 gives {2, 0, 1, 3}.
    const int first = targetOfPoint(point);
    std::vector<int> order{0, 1, 2, 3};
    if (first > 0) {
        order = {first};
        for (int k = 0; k < 4; ++k)
            if (k != first) order.push_back(k);
    }
    setPriorityOrder(order);
}

// --- Drag hooks ---

void EnvelopeEditView::setTargetIndex(int index) {
    // The point is selected before the delegate hears of it, because the delegate reads point() to
    // learn which one was grabbed.
    MultiDragView::setTargetIndex(index);
    setPoint(pointOfTarget(index));
    if (delegateObject) delegateObject->pointChanged(this);
}

MultiDragView::IntValue EnvelopeEditView::getPointValue(int index) const {
    const int p = pointOfTarget(index);
    if (!isPoint(p)) return {};
    return {timeValues[size_t(p)], levelValues[size_t(p)]};
}

MultiDragView::FloatValue EnvelopeEditView::clipPointValue(int index, const FloatValue& proposed) const {
    const int p = pointOfTarget(index);
    if (!isPoint(p)) return proposed;
    const size_t i = size_t(p);
    // Limits are looked up by envelope point, not by target: in the pitch shape target 3 uses the
    // entries of point 4.
    return {clipTo(proposed.x, minTimeValues[i], maxTimeValues[i]),
            clipTo(proposed.y, minLevelValues[i], maxLevelValues[i])};
}

void EnvelopeEditView::setPointValue(int index, const IntValue& value) {
    const int p = pointOfTarget(index);
    if (!isPoint(p)) return;
    const size_t i = size_t(p);
    // The time first: one step that moves both reports the time before the level.
    if (value.x != timeValues[i]) {
        // Stored before the report, since the delegate reads the new time through
        // getEnvelopeTime(). Markers and target locations stay put until updateUI() runs.
        timeValues[i] = value.x;
        render = true;
        if (delegateObject) delegateObject->timeChanged(this, p);
    }
    // Compared after timeChanged() has returned, so levels the delegate sets during that call are
    // the ones tested here.
    if (value.y != levelValues[i]) {
        levelValues[i] = value.y;
        render = true;
        if (delegateObject) delegateObject->levelChanged(this, p);
    }
}

} // namespace zem
