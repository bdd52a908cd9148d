// The application's own folders: the session folder in the user's documents, the
// hidden Library folder and the edit-buffer folder inside it. Looked up at every call
// (nothing is cached); a path is empty when the desktop gives no folder to build it
// on. Any thread.
#pragma once

#include <QString>

namespace zem {

class V9ApplicationPaths {
public:
    // <documents>/Zem, created when missing.
    static QString documentsDirectory();
    // <XDG data>/zem, created when missing.
    static QString hiddenDataDirectory();
    // <Library>/EditBuffer.
    static QString editBufferDirectory();
    // editBufferDirectory(), created first (with its parents) when create is set.
    static QString editBufferDirectory(bool create);
    // Creates the folder with its missing parents when nothing is at the path; a
    // failure (a file standing in the way, no permission) is ignored.
    static void ensureDirectory(const QString& path);
};

} // namespace zem
