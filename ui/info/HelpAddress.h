// Where an address of the help pages may lead. The addresses come from a data file,
// so only three kinds are accepted: a page inside the resource folder (relative to
// it, or a file URL; ".." and links resolved before the check), which the help view
// shows; an http or https address, which goes to the desktop's browser; anything
// else is refused. Main thread.
#pragma once

#include <QString>
#include <QUrl>

namespace zem {

struct HelpAddress {
    enum class Kind { Local, Web, Refused };
    Kind kind = Kind::Refused;
    QString path;   // Local: the absolute file path
    QUrl url;       // Web: the address; Local: its file URL
    QString reason; // Refused: why, for the alert

    // `address` taken relative to `base` (a file URL of a page or empty: the resource folder).
    static HelpAddress resolve(const QString& address, const QUrl& base = QUrl());
    // The resource folder, made canonical.
    static QString resourceFolder();
};

} // namespace zem
