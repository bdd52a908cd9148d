/*
 * Talks to two D-Bus services, checking first that each is registered. The screen saver hands out
 * a cookie that must be given back to end the inhibition, while logind hands out a file descriptor
 * whose closing ends it. Watching for sleep takes that descriptor once the signal is connected;
 * each sleep then releases it and each wake takes a new one.
 */
#include "platform/foundation/DesktopSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>

namespace zem {
namespace {

constexpr const char* kScreenSaverService = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr int kCallTimeout = 2000; // ms: a bus that hangs never holds up the window

bool hasService(const QDBusConnection& bus, const char* service) {
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(QString::fromLatin1(service));
    return reply.isValid() && reply.value();
}

} // namespace

DesktopSession::DesktopSession(QObject* parent) : QObject(parent) {}

DesktopSession::~DesktopSession() {
    // Inside a destructor this virtual call runs this class's version, even if a subclass
    // overrides it.
    setIdleTimerDisabled(false);
    releaseSleepInhibitor();
}

void DesktopSession::setIdleTimerDisabled(bool disabled) {
    // Holding a cookie is the state itself: a repeated request returns here, and the release
    // branch below can rely on a cookie being present.
    if (disabled == screenSaverCookie.has_value()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!hasService(bus, kScreenSaverService)) return;
    QDBusInterface screenSaver(QString::fromLatin1(kScreenSaverService),
                               QString::fromLatin1(kScreenSaverPath),
                               QString::fromLatin1(kScreenSaverService), bus);
    screenSaver.setTimeout(kCallTimeout);
    if (disabled) {
        const QDBusReply<uint32_t> reply = screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("zem"),
                                                            QStringLiteral("Playing live"));
        if (reply.isValid()) screenSaverCookie = reply.value();
    } else {
        screenSaver.call(QStringLiteral("UnInhibit"), *screenSaverCookie);
        screenSaverCookie.reset();
    }
}

void DesktopSession::watchSleep() {
    if (watching) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    // Returning with watching still false lets a later call try again.
    if (!hasService(bus, kLogindService)) return;
    watching = bus.connect(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                           QString::fromLatin1(kLogindManager), QStringLiteral("PrepareForSleep"), this,
                           SLOT(prepareForSleep(bool)));
    if (watching) takeSleepInhibitor();
}

void DesktopSession::takeSleepInhibitor() {
    // Taking a second descriptor would overwrite the first, which could then no longer be closed.
    if (sleepInhibitor >= 0) return;
    QDBusInterface manager(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                           QString::fromLatin1(kLogindManager), QDBusConnection::systemBus());
    manager.setTimeout(kCallTimeout);
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call(QStringLiteral("Inhibit"), QStringLiteral("sleep"), QStringLiteral("Zem"),
                     QStringLiteral("Saving the session"), QStringLiteral("delay"));
    // The reply's descriptor object closes its descriptor when destroyed, so a duplicate is kept
    // to hold the inhibitor beyond this call.
    if (reply.isValid() && reply.value().isValid()) sleepInhibitor = ::dup(reply.value().fileDescriptor());
}

void DesktopSession::releaseSleepInhibitor() {
    if (sleepInhibitor < 0) return;
    ::close(sleepInhibitor);
    sleepInhibitor = -1;
}

void DesktopSession::prepareForSleep(bool sleeping) {
    // The signal goes out before the release, so directly connected slots finish their work while
    // sleep is still delayed.
    emit preparingForSleep(sleeping);
    if (sleeping)
        releaseSleepInhibitor();
    else
        takeSleepInhibitor();
}

} // namespace zem
