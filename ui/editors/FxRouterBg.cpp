/*
 * Draws the signal lines behind the routing panel's controls, from a fixed table with one entry
 * per mode. Each drawing first fills the lines of both channels and then erases a margin around
 * the frames that the mode's layout lists, so the table can run lines straight through a control.
 * setMode just stores the mode; the owner has to ask for the redraw, as FxRouter::updateUI does.
 */
#include "ui/editors/FxRouterBg.h"

#include "ui/controls/V9UIFactory.h"
#include "ui/editors/FxRouterDelegate.h"
#include "ui/editors/FxRouterLayout.h"

#include <QPainter>
#include <vector>

namespace zem {

namespace {

constexpr double kClearance = 6; // points kept free of lines around each control

// The two lists differ in colour and are offset so that they run side by side: the long
// horizontals lie at y = 79 and 217 for the right list, 72 and 210 for the left.
struct Lines {
    std::vector<QRectF> right;
    std::vector<QRectF> left;
};

// Per mode, in the right view's coordinates; each rectangle is a line one point thick.
const Lines kLines[kFxRouterModeCount] = {
    // 0: combination, serial
    {{{178, 79, 536, 1},
      {178, 217, 178, 1},
      {355, 182, 50, 1},
      {355, 182, 1, 36},
      {461, 129, 50, 1},
      {461, 185, 50, 1},
      {511, 79, 1, 107}},
     {{178, 72, 536, 1},
      {178, 210, 171, 1},
      {348, 126, 50, 1},
      {348, 126, 1, 84},
      {454, 122, 50, 1},
      {454, 178, 50, 1},
      {504, 72, 1, 107}}},
    // 1: combination, parallel
    {{{178, 79, 536, 1},
      {178, 217, 230, 1},
      {407, 182, 50, 1},
      {407, 182, 1, 36},
      {513, 129, 50, 1},
      {513, 185, 50, 1},
      {563, 79, 1, 107}},
     {{178, 72, 536, 1},
      {178, 210, 223, 1},
      {400, 126, 50, 1},
      {400, 126, 1, 84},
      {506, 122, 50, 1},
      {506, 178, 50, 1},
      {556, 72, 1, 107}}},
    // 2: multi, serial
    {{{178, 79, 464, 1},
      {178, 217, 464, 1},
      {251, 182, 50, 1},
      {251, 182, 1, 35},
      {357, 129, 50, 1},
      {357, 185, 50, 1},
      {407, 79, 1, 107}},
     {{178, 72, 464, 1},
      {178, 210, 464, 1},
      {244, 126, 50, 1},
      {244, 126, 1, 84},
      {350, 122, 50, 1},
      {350, 178, 50, 1},
      {400, 72, 1, 107}}},
    // 3: multi, parallel
    {{{178, 79, 464, 1},
      {178, 217, 464, 1},
      {355, 182, 50, 1},
      {355, 182, 1, 35},
      {461, 129, 50, 1},
      {461, 185, 50, 1},
      {511, 79, 1, 107}},
     {{178, 72, 464, 1},
      {178, 210, 464, 1},
      {348, 126, 50, 1},
      {348, 126, 1, 84},
      {454, 122, 50, 1},
      {454, 178, 50, 1},
      {504, 72, 1, 107}}},
    // 4: insert effect, left and right channels
    {{{461, 79, 50, 1}, {634, 79, 8, 1}, {178, 217, 456, 1}, {511, 79, 1, 139}, {634, 79, 1, 139}},
     {{178, 72, 464, 1}, {454, 210, 50, 1}, {504, 72, 1, 139}}},
    // 5: drum program, serial: mode 3's lines with a vertical one point longer
    {{{178, 79, 464, 1},
      {178, 217, 464, 1},
      {355, 182, 50, 1},
      {355, 182, 1, 36},
      {461, 129, 50, 1},
      {461, 185, 50, 1},
      {511, 79, 1, 107}},
     {{178, 72, 464, 1},
      {178, 210, 464, 1},
      {348, 126, 50, 1},
      {348, 126, 1, 84},
      {454, 122, 50, 1},
      {454, 178, 50, 1},
      {504, 72, 1, 107}}},
    // 6: drum program, parallel: mode 1's lines with the long ones ending at the bus buttons
    {{{178, 79, 464, 1},
      {178, 217, 464, 1},
      {407, 182, 50, 1},
      {407, 182, 1, 36},
      {513, 129, 50, 1},
      {513, 185, 50, 1},
      {563, 79, 1, 107}},
     {{178, 72, 464, 1},
      {178, 210, 464, 1},
      {400, 126, 50, 1},
      {400, 126, 1, 84},
      {506, 122, 50, 1},
      {506, 178, 50, 1},
      {556, 72, 1, 107}}},
};

} // namespace

// The lines are decoration, so the view takes no touches. The layer of its own is required by
// draw, whose clearing would otherwise also erase what lies beneath the lines.
FxRouterBg::FxRouterBg(const QRectF& frame)
    : ui::View(frame), leftColour(QColor::fromRgbF(229.0f / 255.0f, 229.0f / 255.0f, 229.0f / 255.0f, 1.0f)),
      rightColour(V9UIFactory::knobColor()) {
    setUserInteractionEnabled(false);
    setDrawsInOwnLayer(true);
}

// Ignoring a mode out of range keeps the last valid one, which draw uses as a table index without
// a check.
void FxRouterBg::setMode(int mode) {
    if (mode < 0 || mode >= kFxRouterModeCount) return;
    routerMode = mode;
}

// The left lines come second and so lie on top where the channels cross. Clearing has to come
// last, or lines would be painted back into the gaps.
void FxRouterBg::draw(QPainter& p, const QRectF&) {
    const Lines& lines = kLines[routerMode];
    for (const QRectF& r : lines.right) p.fillRect(r, rightColour);
    for (const QRectF& r : lines.left) p.fillRect(r, leftColour);
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Each frame grows by the clearance on all four sides, so one of 40 by 20 points clears 52 by
    // 32. The clear mode sets the pixels transparent whatever colour is given.
    for (const QRectF& r : FxRouterLayout::forMode(routerMode).clearedFrames())
        p.fillRect(r.adjusted(-kClearance, -kClearance, kClearance, kClearance), Qt::transparent);
    // Puts back the normal composition mode, so that later painting with the same painter does not
    // erase.
    p.restore();
}

} // namespace zem
