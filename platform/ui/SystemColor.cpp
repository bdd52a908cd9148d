/*
 * Maps a few colour roles to the application palette, read anew on each call, so a caller that
 * stores a colour must ask again after a change. The secondary label and separator are the text
 * colour made translucent.
 */
#include "platform/ui/SystemColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace zem::ui {

QColor systemColor(SystemColor which) {
    const QPalette palette = QGuiApplication::palette();
    switch (which) {
    case SystemColor::Background:
        return palette.color(QPalette::Window);
    case SystemColor::Label:
        return palette.color(QPalette::WindowText);
    case SystemColor::SecondaryLabel: {
        QColor c = palette.color(QPalette::WindowText);
        c.setAlphaF(0.6f);
        return c;
    }
    case SystemColor::Separator: {
        QColor c = palette.color(QPalette::WindowText);
        c.setAlphaF(0.29f);
        return c;
    }
    case SystemColor::Tint:
        return palette.color(QPalette::Highlight);
    }
    return Qt::black;
}

// Dark means the window is darker than its text; equal lightness counts as light.
bool isDarkAppearance() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

} // namespace zem::ui
