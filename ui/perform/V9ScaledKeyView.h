// One key of the scaled keyboard pad or the chord pad: a stretchable white or black
// key image, lit while held, with the tonic's mark on the scale's key note. Takes no
// touches (the pad hit-tests its keys). Main thread.
#pragma once

#include "platform/ui/ImageView.h"
#include "ui/perform/KeyMarkView.h"

#include <QPointer>

namespace zem {

class V9ScaledKeyView : public ui::ImageView {
    Q_OBJECT
public:
    // Cap insets of the key images (44 x 88 points), in points.
    static constexpr ui::EdgeInsets kCapInsets{40, 18, 40, 18};

    explicit V9ScaledKeyView(const QRectF& frame = QRectF());

    bool black() const { return isBlack; }
    void setBlack(bool black);
    bool keyDown() const { return isDown; }
    void setKeyDown(bool down);
    bool isKey() const { return tonic; }
    void setIsKey(bool key);
    int noteNumber() const { return note; }
    void setNoteNumber(int number) { note = number; }
    int noteIndex() const { return index; }
    void setNoteIndex(int value) { index = value; }
    KeyMarkView* keyView() const { return mark.data(); } // present only while isKey

    void updateImages();

private:
    bool isBlack = false;
    bool isDown = false;
    bool tonic = false;
    int note = 0;  // the key's note, or the chord's root on the chord pad
    int index = 0; // the chord pad's entry in its chord table
    QPointer<KeyMarkView> mark;
};

} // namespace zem
