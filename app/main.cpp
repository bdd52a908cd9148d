// zem: the application. Checks that there is a display to open the window on, reads
// the command line, hands it to a running instance when there is one, then runs the
// launch sequence and the event loop. Main thread.
#include "app/V9AppDelegate.h"
#include "app/V9CommandLine.h"
#include "app/V9SingleInstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler writes to [0] and the event loop reads from [1]. They are globals because a
// signal handler gets no context of its own.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed; Qt must
// not be called from here.
void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

bool hasDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return value != nullptr && *value != '\0';
    };
    // One of the three is enough. QT_QPA_PLATFORM counts because it can choose a platform that
    // needs no display, such as offscreen.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    // Read before QApplication is built, because its constructor removes the options it knows from
    // argv.
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<zem::V9CommandLine> line = zem::V9CommandLine::parse(arguments);
    if (!line) {
        std::fprintf(stderr, "%s\n", zem::V9CommandLine::kUsage);
        return 2;
    }
    // QApplication would abort the process if it could not reach a display; this check ends with a
    // message and status 2 instead.
    if (!hasDisplay()) {
        std::fprintf(stderr, "zem: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "run it on a desktop, or headless with QT_QPA_PLATFORM=offscreen\n");
        return 2;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zem"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zem"));
    QApplication::setDesktopFileName(QStringLiteral("zem"));
    // Closing the last window does not end the event loop; the loop ends through quitRequested
    // below.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationVersion(zem::V9AppDelegate::applicationVersion());

    // A path is handed on absolute: the running instance has its own working folder.
    QString argument = line->argument;
    // Started in /tmp, "a/b" becomes "/tmp/a/b"; a URL passes unchanged.
    if (!argument.isEmpty() && !zem::V9CommandLine::isURL(argument))
        argument = QFileInfo(argument).absoluteFilePath();

    zem::V9SingleInstance instance;
    // When a running instance takes the argument, this process ends before a delegate exists. Only
    // a process that found no taker goes on to listen.
    if (instance.sendToRunning(argument)) return 0;
    instance.listen();

    zem::V9AppDelegate delegate;
    // Queued, so that a quit requested during launch waits for the event loop; QApplication::exit
    // has no effect before exec runs.
    QObject::connect(
        &delegate, &zem::V9AppDelegate::quitRequested, &application,
        [](int status) { QApplication::exit(status); }, Qt::QueuedConnection);
    QObject::connect(&instance, &zem::V9SingleInstance::argumentReceived, &delegate,
                     &zem::V9AppDelegate::handleArgument);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate] { delegate.requestQuit(zem::V9AppDelegate::QuitSource::other); });

    // SIGINT and SIGTERM reach the event loop through a self-pipe and quit normally.
    std::unique_ptr<QSocketNotifier> signalNotifier;
    // The signal handlers are installed only if the socket pair exists; otherwise both signals
    // keep the action they had. SOCK_CLOEXEC keeps the sockets out of programs this process
    // executes.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &delegate, [&delegate] {
            char byte = 0;
            // Takes the byte out, because the notifier fires again as long as there is something
            // to read.
            [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
            delegate.requestQuit(zem::V9AppDelegate::QuitSource::other);
        });
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // Lets interrupted system calls that can be restarted go on instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

    delegate.didFinishLaunching();
    // Comes after the launch sequence and takes the same route as an argument sent by a later
    // instance.
    if (!argument.isEmpty()) delegate.handleArgument(argument);
    if (line->quitAfter) delegate.quitAfter(*line->quitAfter);
    const int status = QApplication::exec();
    // Once the delegate has terminated, its own exit status takes precedence over the event
    // loop's.
    return delegate.hasTerminated() ? delegate.exitStatus() : status;
}
