// What the file screens share: a temporary home with its documents folder for the
// screen's session files, a real engine behind the shared edit buffer, and a
// presenter that shows a navigation controller as a popover below a file button.
// Everything goes when the screen's host does. Main thread.
#pragma once

#include "platform/ui/NavigationController.h"
#include "screens/ShotScreen.h"

#include <QDateTime>
#include <QString>

namespace zem {
class AppEnvironment;
}

namespace zem::shot {

// Points HOME and the XDG folders to a fresh temporary folder for the rest of the
// process and answers the session folder in its documents.
QString useTemporaryHome(ShotContext& context);
// A small session file in the folder, modified at the given time.
void makeSessionFile(const QString& folder, const QString& name, const QDateTime& modified);
// Starts an engine and the shared edit buffer, on the session name given; answers
// the engine's environment.
AppEnvironment* startEditBuffer(ShotContext& context, const QString& sessionName);
// A grey screen with a file button at the top left, and the controller in a popover
// below it; answers the presenter.
ui::ViewController* presentInPopover(ShotContext& context, ui::ViewController* controller);

} // namespace zem::shot
