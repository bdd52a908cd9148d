// The envelope graph editor of the easy, oscillator, VDF and VDA pages: one envelope
// drawn as a filled polyline with five point markers, four of which a touch drags
// (sideways for a segment time, up and down for a level). Mode 0 is the amplitude and
// filter shape (start at level 0; points 1-4 draggable); any other mode the pitch shape
// (start level, attack, back to 0, hold, release; points 0, 1, 2, 4 draggable). It
// keeps copies of the values only: each change goes to the delegate, which writes the
// engine and hands the values back. Redraws only after a stored change. Main thread.
#pragma once

#include "ui/controls/MultiDragView.h"

#include <QPointF>
#include <array>
#include <vector>

namespace zem {

class EnvelopeEditViewDelegate;
class ToggleButton;

class EnvelopeEditView : public MultiDragView {
    Q_OBJECT
public:
    static constexpr int kPointCount = 5;
    using Points = std::array<int, kPointCount>; // index = envelope point 0-4

    explicit EnvelopeEditView(const QRectF& frame = QRectF());

    int mode() const { return shape; }
    void setMode(int mode);
    int point() const { return selected; } // -1 none
    // Lights the marker of `point`, lays it on top and gives its target the priority.
    void setPoint(int point);

    Points times() const { return timeValues; } // entry 0 is not drawn
    void setTimes(const Points& times);
    Points levels() const { return levelValues; }
    void setLevels(const Points& levels);
    Points minTimes() const { return minTimeValues; }
    void setMinTimes(const Points& times) { minTimeValues = times; }
    Points maxTimes() const { return maxTimeValues; }
    void setMaxTimes(const Points& times) { maxTimeValues = times; }
    Points minLevels() const { return minLevelValues; }
    void setMinLevels(const Points& levels) { minLevelValues = levels; }
    Points maxLevels() const { return maxLevelValues; }
    void setMaxLevels(const Points& levels) { maxLevelValues = levels; }

    // Points outside 0-4 answer 0 and store nothing.
    int getEnvelopeTime(int point) const;
    int getEnvelopeLevel(int point) const;
    void setEnvelopeTime(int point, int value);
    void setEnvelopeLevel(int point, int level);
    void setEnvelopeMinLevel(int point, int level);
    void setEnvelopeMaxLevel(int point, int level);

    // The levels drawn at the bottom and top edges (8 points inside).
    int minLevel() const { return bottomLevel; }
    void setMinLevel(int level);
    int maxLevel() const { return topLevel; }
    void setMaxLevel(int level);
    bool isDrawZeroLine() const { return drawZeroLine; }
    void setIsDrawZeroLine(bool on);

    bool renderRequest() const { return render; }
    void setRenderRequest(bool on) { render = on; }
    EnvelopeEditViewDelegate* delegate() const { return delegateObject; } // not owned
    void setDelegate(EnvelopeEditViewDelegate* delegate) { delegateObject = delegate; }

    ToggleButton* startLabel() const { return markers[0]; }
    ToggleButton* attackLabel() const { return markers[1]; }
    ToggleButton* decayLabel() const { return markers[2]; }
    ToggleButton* sustainLabel() const { return markers[3]; }
    ToggleButton* releaseLabel() const { return markers[4]; }
    ToggleButton* marker(int point) const;

    // Places the markers and the drag targets; redraws when a value changed.
    void updateUI();

    // The envelope point drag target `index` stands for in the current mode.
    int pointOfTarget(int index) const;
    // The target of an envelope point, -1 when it is not draggable in this mode.
    int targetOfPoint(int point) const;

    // --- Geometry (view coordinates, truncated toward zero) ---
    int xOfTime(int cumulativeTime) const;
    int yOfLevel(int level) const;
    // The open polyline of the envelope, seven vertices.
    std::vector<QPointF> polyline() const;
    // The start of the release (the second square).
    QPointF releaseStart() const;

    void setTargetIndex(int index) override;
    void draw(QPainter& painter, const QRectF& dirty) override;

protected:
    IntValue getPointValue(int index) const override;
    FloatValue clipPointValue(int index, const FloatValue& proposed) const override;
    void setPointValue(int index, const IntValue& value) override;

private:
    void setupOutlets();
    // Cumulative times at the ends of the attack, decay, sustain, hold and release.
    struct Ends {
        int e1, e2, e3, e4, e5;
    };
    Ends ends() const;
    QPointF markerCentre(int point) const;

    int shape = 0;
    int selected = -1;
    Points timeValues{};
    Points levelValues{};
    Points minTimeValues{};
    Points maxTimeValues{0, 99, 99, 99, 99};
    Points minLevelValues{};
    Points maxLevelValues{};
    int bottomLevel = -64;
    int topLevel = 63;
    bool drawZeroLine = false;
    bool render = true;
    EnvelopeEditViewDelegate* delegateObject = nullptr;
    std::array<ToggleButton*, kPointCount> markers{};
};

} // namespace zem
