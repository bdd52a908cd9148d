// What an envelope graph editor tells its page: a touch grabbed a point, or a drag
// changed a point's time or level. Every report carries the envelope point 0-4, not
// the drag target. Main thread.
#pragma once

namespace zem {

class EnvelopeEditView;

class EnvelopeEditViewDelegate {
public:
    virtual ~EnvelopeEditViewDelegate() = default;
    // The editor's point() is the grabbed envelope point.
    virtual void pointChanged(EnvelopeEditView* view) = 0;
    // getEnvelopeTime(point) holds the new time.
    virtual void timeChanged(EnvelopeEditView* view, int point) = 0;
    // getEnvelopeLevel(point) holds the new level.
    virtual void levelChanged(EnvelopeEditView* view, int point) = 0;
};

} // namespace zem
