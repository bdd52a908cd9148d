// The small round mark on the key of the scale's tonic on the scaled pads: a 6 x 6
// point dot in warm grey. Takes no touches. Main thread.
#pragma once

#include "platform/ui/View.h"

namespace zem {

class KeyMarkView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kSize = 6; // points

    explicit KeyMarkView(const QRectF& frame = QRectF());
    void draw(QPainter& painter, const QRectF& dirty) override;
};

} // namespace zem
