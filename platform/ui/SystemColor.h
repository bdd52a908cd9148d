// The desktop's colours for the few places that follow the system look, and whether
// it is dark. Views hear of a change through View::appearanceDidChange. Main thread.
#pragma once

#include <QColor>

namespace zem::ui {

enum class SystemColor { Background, Label, SecondaryLabel, Separator, Tint };

QColor systemColor(SystemColor which);
bool isDarkAppearance();

} // namespace zem::ui
