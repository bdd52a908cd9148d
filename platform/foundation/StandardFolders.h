// The user's folders on this desktop, looked up at every call from the XDG folders
// (nothing is cached, so a changed HOME or XDG variable takes effect at once).
// Any thread.
#pragma once

#include <QString>

namespace zem {

class StandardFolders {
public:
    // The user's documents folder (XDG_DOCUMENTS_DIR, else ~/Documents); empty when unknown.
    static QString documents();
    // The user's data folder (XDG_DATA_HOME, else ~/.local/share); empty when unknown.
    static QString genericData();
    // The folder shared by the applications of one group: the data folder joined
    // with the group identifier. Empty when the data folder is unknown or the
    // identifier is not one plain folder name.
    static QString sharedContainer(const QString& groupIdentifier);
};

} // namespace zem
