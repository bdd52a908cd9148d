/*
 * Carries one line of text from a later process to the running one over a local socket. Callers
 * must try sendToRunning before listen, because listen removes a socket that already lies under
 * the name. Once listening, the event loop serves each connection, which ends in argumentReceived
 * or is dropped.
 */
#include "app/V9SingleInstance.h"

#include "platform/foundation/UserDefaults.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace zem {

QString V9SingleInstance::serverName() {
    const QString folder = QFileInfo(UserDefaults::standard().filePath()).absolutePath();
    // Sixteen hex digits of the digest keep the name short and free of slashes, however long the
    // folder's path is.
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zem-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

V9SingleInstance::V9SingleInstance(QString name, QObject* parent) : QObject(parent), name(std::move(name)) {
    // This must be set before listen, which applies it when it creates the socket.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    server.setMaxPendingConnections(8);
    connect(&server, &QLocalServer::newConnection, this, &V9SingleInstance::acceptConnection);
}

V9SingleInstance::~V9SingleInstance() {
    server.close();
}

bool V9SingleInstance::sendToRunning(const QString& argument) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kTimeout)) return false;
    QByteArray line = argument.toUtf8();
    // The newline marks the end of the message, so the argument may not contain one. The limit
    // counts UTF-8 bytes without it.
    if (line.size() > kMaxLineBytes || line.contains('\n')) return false;
    line.append('\n');
    socket.write(line);
    if (!socket.waitForBytesWritten(kTimeout)) return false;
    socket.disconnectFromServer();
    // The disconnect may already be complete, and waitForDisconnected is not allowed on an
    // unconnected socket.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTimeout);
    return true;
}

bool V9SingleInstance::listen() {
    if (server.listen(name)) return true;
    // Nobody answered before we got here: the socket is a leftover.
    QLocalServer::removeServer(name);
    return server.listen(name);
}

void V9SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        // The timer is a child of the socket and is deleted with it.
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QLocalSocket::abort);
        timeout->start(kTimeout);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("done").toBool()) {
                socket->readAll();
                return;
            }
            if (!socket->canReadLine()) {
                // One line per connection, bounded: a longer one is refused.
                if (socket->bytesAvailable() > kMaxLineBytes) {
                    socket->setProperty("done", true);
                    socket->abort();
                }
                return;
            }
            // The limit is 4098 bytes: a line of 4097 and its newline still fits and fails the
            // size check below, while a longer one arrives without its newline and is dropped.
            QByteArray line = socket->readLine(kMaxLineBytes + 2);
            socket->setProperty("done", true);
            socket->disconnectFromServer();
            if (!line.endsWith('\n')) return;
            line.chop(1);
            if (line.size() > kMaxLineBytes) return;
            emit argumentReceived(QString::fromUtf8(line));
        });
    }
}

} // namespace zem
