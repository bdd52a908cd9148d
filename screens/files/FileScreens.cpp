// The shared set-up of the file screens (see FileScreens.h).
#include "app/bridge/AppEnvironment.h"

#include "app/documents/V9EditBuffer.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewController.h"
#include "screens/files/FileScreens.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace zem::shot {

namespace {

// Owned by the host window: the folder and the engine leave with it.
class ScreenResources : public QObject {
public:
    using QObject::QObject;
    ~ScreenResources() override {
        // The body runs before the members go, so the shared buffer is released while the
        // environment it was prepared with still exists. The members then go in reverse order: the
        // engine first, the temporary folder last.
        if (bufferStarted) V9EditBuffer::releaseSharedInstance();
    }
    QTemporaryDir home;
    std::unique_ptr<AppEnvironment> environment;
    bool bufferStarted = false;
};

ScreenResources& resources(ShotContext& context) {
    auto* found = context.host().findChild<ScreenResources*>(QString(), Qt::FindDirectChildrenOnly);
    return found ? *found : *new ScreenResources(&context.host());
}

} // namespace

QString useTemporaryHome(ShotContext& context) {
    const QString home = resources(context).home.path();
    QDir().mkpath(home + "/.config");
    QDir().mkpath(home + "/.local/share");
    // The final 1 replaces values already set. The change holds for the whole process, so a screen
    // calls this before startEditBuffer: paths looked up from then on fall inside the temporary
    // folder.
    setenv("HOME", QFile::encodeName(home).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share").constData(), 1);
    // Qt's standard paths take the Documents folder from this file. $HOME is written literally and
    // resolved by the reader against the HOME set above. If the file can't be opened the step is
    // skipped without an error.
    QFile userDirs(home + "/.config/user-dirs.dirs");
    if (userDirs.open(QIODevice::WriteOnly)) userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    const QString documents = home + "/Documents/Zem";
    QDir().mkpath(documents);
    return documents;
}

void makeSessionFile(const QString& folder, const QString& name, const QDateTime& modified) {
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("session");
    // The bytes must reach the disk before the time is set: a write left until the file closes
    // would move the modification time back to now.
    file.flush();
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

AppEnvironment* startEditBuffer(ShotContext& context, const QString& sessionName) {
    ScreenResources& r = resources(context);
    r.environment = std::make_unique<AppEnvironment>(44100.0f);
    V9EditBuffer* buffer = V9EditBuffer::prepareSharedInstance(r.environment.get());
    // Tells the destructor that there is a shared buffer to release; screens that only use the
    // temporary home leave it false.
    r.bufferStarted = true;
    buffer->createNewSession(sessionName);
    return r.environment.get();
}

ui::ViewController* presentInPopover(ShotContext& context, ui::ViewController* controller) {
    auto* presenter = new ui::ViewController;
    context.host().setRootViewController(presenter);
    ui::View* screen = presenter->view();
    screen->setBackgroundColor(QColor(52, 56, 60));
    auto* button = new ui::Label(QRectF(16, 12, 60, 28), QStringLiteral("File"));
    button->setTextColor(Qt::white);
    button->setTextAlignment(Qt::AlignHCenter);
    button->setBackgroundColor(QColor(80, 86, 92));
    button->setCornerRadius(6);
    // The button has to be in the presenter's view before present() is called, because the popover
    // is anchored to it.
    screen->addSubview(button);
    auto* nav = new ui::NavigationController(controller);
    ui::PresentationOptions options;
    options.sourceView = button;
    options.arrowDirections = ui::ArrowUp;
    presenter->present(nav, options, false);
    return presenter;
}

} // namespace zem::shot
