// The one keeper of the user's session document: the engine's whole-instrument data
// and the path of the session file it belongs to. New sessions, open, save, save as
// and export; the backup written on going to the background and restored at the next
// start, with crash guards around both restores; the two card-library files and their
// copies in the shared container; the scale host, whose six settings it keeps.
// main thread only; it takes no lock (the host guards its own data).
#pragma once

#include "app/documents/EditBufferSettings.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace zem {

class AppEnvironment;
class CV9Host;
class NotificationCenter;
class ScaleHost;
class ScaleHostEventListener;

// The shared container's calls that the card-library copies make; tests replace them.
struct EditBufferSharedFolderCalls {
    std::function<bool(const QString& folder, const QString& name)> hasItem;
    std::function<bool(const QString& folder, const QString& name)> removeItem;
    std::function<bool(const QString& folder, const QString& sourcePath)> copyItem;
};
// What the edit buffer reaches outside the engine; an empty one means the default.
struct EditBufferServices {
    NotificationCenter* center = nullptr; // scale notifications; default: the default center
    EditBufferSharedFolderCalls shared;   // default: the container of the sibling applications
};

class V9EditBuffer {
public:
    using SharedFolderCalls = EditBufferSharedFolderCalls;
    using Services = EditBufferServices;

    static constexpr char kSharedFolder[] = "Zem"; // sub-folder of the shared container
    static constexpr char kLibraryFile1[] = "library.cards";
    static constexpr char kLibraryFile2[] = "library2.cards";
    static constexpr char kCrashedSuffix[] = ".crashed"; // what a crash guard moved aside
    static constexpr char kNewSessionName[] = "New Session";
    static constexpr int kMaxNameBytes = 200; // UTF-8 bytes of a file's base name

    // Makes a new edit buffer the shared instance (the previous one is destroyed).
    static V9EditBuffer* prepareSharedInstance(AppEnvironment* environment, Services services = {});
    // Null before prepareSharedInstance and after releaseSharedInstance.
    static V9EditBuffer* sharedInstance();
    static void releaseSharedInstance();
    static QString sessionFileExtension(); // "zemall"

    // Takes the environment's host (none when the environment or its engine is
    // missing: then every file operation answers false), makes the scale host and
    // starts a new session.
    explicit V9EditBuffer(AppEnvironment* environment, Services services = {});
    ~V9EditBuffer();
    V9EditBuffer(const V9EditBuffer&) = delete;
    V9EditBuffer& operator=(const V9EditBuffer&) = delete;

    // A new session at the first free Documents path for "New Session" / the name.
    void initialize();
    void createNewSession(const QString& name);
    // Engine and scale host back to initial data; the path becomes the session path.
    // Writes nothing.
    void setPreLoadData(const QString& path);

    // Loads a session file; nil, non-file URLs and missing files do nothing. Answers
    // whether the engine took the file (a failed load changes nothing in it).
    bool loadSessionFrom(const QUrl& url);
    // Saves into the Documents folder under the session's name: over its own file
    // there, else at the first free path for the name, which becomes the session.
    bool saveSession();
    // A "zemall" path (any case) is a session save that becomes the session; any other
    // is written with the export conversion and the session path stays.
    bool exportWithPath(const QString& path);
    // exportWithPath at the first free Documents path for name and extension; answers
    // that path, or an empty path when the write failed.
    QString saveAsSession(const QString& name, const QString& extension);

    // Start-up restore of the backup, the scale settings and the card libraries.
    void loadBackup();
    // The backup, the settings and both card libraries; true when all were written.
    bool saveBackup();
    // Both card libraries, then their shared copies (whose failures only go to the
    // error reporter, codes 23 and 24); true when both libraries were written.
    bool saveLibrary();

    QString name() const; // the session file's base name
    QString backupPath() const;
    QString libraryPath1() const;
    QString libraryPath2() const;

    // Documents folder + "/" + the name (illegal characters replaced by "_", cut to
    // kMaxNameBytes) + "." + extension; empty when there is no Documents folder.
    QString fullDocumentPathFrom(const QString& name, const QString& extension) const;
    // fullDocumentPathFrom, numbered " - N" when that path is taken.
    QString availableSessionPathFrom(const QString& name, const QString& extension) const;

    // Store the crash-guard flag and write the whole settings record to disk at once.
    void setLoadingEditBuffer(bool loading);
    void setLoadingLibrary(bool loading);

    ScaleHost& scaleHost() { return *scales; }
    const EditBufferSettings& settings() const { return record; }
    CV9Host* host() const { return engine; }

private:
    QString editBufferFile(const char* name) const;
    void applyStoredScale();
    void copyToSharedFolder(const QString& path);

    CV9Host* engine = nullptr; // not owned
    Services services;
    EditBufferSettings record;
    std::unique_ptr<ScaleHostEventListener> scaleListener;
    std::unique_ptr<ScaleHost> scales; // destroyed before its listener
};

} // namespace zem
