// Keeps one running Zem per user and settings folder: the first start listens on a
// local socket only its user may open; a later start hands it its argument (one line
// of at most 4,096 bytes; an empty line asks to raise the window) and exits. Each
// connection is read once, bounded, and its line is only ever opened as a path or a
// URL. Main thread.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace zem {

class V9SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLineBytes = 4096;
    static constexpr int kTimeout = 2000; // ms for a connection to deliver its line

    // The socket name: the user's id and a digest of the settings folder, so that a run
    // with another HOME is its own instance.
    static QString serverName();

    explicit V9SingleInstance(QString name = serverName(), QObject* parent = nullptr);
    ~V9SingleInstance() override;

    // Hands the argument to a running instance; false when none answers.
    bool sendToRunning(const QString& argument);
    // Starts listening (a stale socket left by a crash is removed first).
    bool listen();

signals:
    // An argument from a later start; empty: raise the window.
    void argumentReceived(const QString& argument);

private slots:
    void acceptConnection();

private:
    QString name;
    QLocalServer server;
};

} // namespace zem
