// Exposes the accessibility elements of a host's view tree to Qt's accessibility
// (and through it to screen readers): the host is a widget whose children are the
// shown views flagged as elements, with their label, traits as roles and states,
// and their window rectangles. Main thread.
#pragma once

namespace zem::ui {

// Installs the factory once; the host calls it on creation.
void installViewAccessibility();

} // namespace zem::ui
