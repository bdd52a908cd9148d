// The desktop's session services the life cycle uses: keeping the screen awake
// (org.freedesktop.ScreenSaver on the session bus) and hearing that the system is
// about to sleep or has woken (logind's PrepareForSleep on the system bus), with a
// delay inhibitor that lets the backup be written first. Without a bus or a service
// each call does nothing. Main thread.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace zem {

class DesktopSession : public QObject {
    Q_OBJECT
public:
    explicit DesktopSession(QObject* parent = nullptr);
    ~DesktopSession() override;

    // Keeps the screen from locking (Inhibit) or lets it lock again (UnInhibit).
    virtual void setIdleTimerDisabled(bool disabled);
    bool idleTimerDisabled() const { return screenSaverCookie.has_value(); }

    // Connects to PrepareForSleep and takes the delay inhibitor.
    void watchSleep();
    // The backup is written: the system may sleep now.
    void releaseSleepInhibitor();

signals:
    void preparingForSleep(bool sleeping); // true before sleep, false at wake

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeSleepInhibitor();

    std::optional<uint32_t> screenSaverCookie;
    int sleepInhibitor = -1; // file descriptor from logind; -1 when none
    bool watching = false;
};

} // namespace zem
