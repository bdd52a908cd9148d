// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"
#include "engine/host/ProgramParameterTable.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingListener.h"

#include "app/ScaleHostEventListener.h"
#include "app/V9ErrorReporter.h"
#include "app/documents/AppGroupContainer.h"
#include "app/documents/V9EditBuffer.h"
#include "harness/TemporaryHome.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "scale/ScaleHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace zem {
namespace {

using test::FileSizeLimit;

// A file that cannot be opened reads as empty, so a missing and an empty file look alike here.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders and replaces what the file held. A failed assertion leaves only this
// helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The engine's whole state as bytes. The tests compare two such chunks to tell whether two engines
// hold the same session.
std::vector<uint8_t> allChunk(CV9Host& host) {
    std::vector<uint8_t> chunk;
    EXPECT_TRUE(host.getChunk(chunk));
    return chunk;
}

// Reads the settings file through a settings object of its own, as another process
// would, whenever the engine announces a session change (in the middle of a load).
class SettingsWatcher : public test::RecordingListener {
public:
    explicit SettingsWatcher(QString iniPath) : iniPath(std::move(iniPath)) {}
    void sessionChanged() override {
        QSettings file(iniPath, QSettings::IniFormat);
        // Kept as text, so "true" and "false" can be told from a missing setting, which gives an
        // empty string.
        loadingFlags.push_back(file.value("V9 Settings/Loading Edit Buffer").toString().toStdString());
    }
    QString iniPath;
    std::vector<std::string> loadingFlags;
};

// One engine with its bridge on a hand-drained main queue and a center of its own.
struct Engine {
    ManualMainQueue queue;
    NotificationCenter center;
    std::unique_ptr<AppEnvironment> environment;

    Engine() {
        BridgeServices services;
        services.mainQueue = &queue;
        services.center = &center;
        environment = std::make_unique<AppEnvironment>(44100.0f, std::move(services));
    }
    CV9Host& host() { return *environment->getHost(); }
};

class V9EditBufferTest : public ::testing::Test {
protected:
    // Declared first, so the temporary home is in place before the engine is made and goes away
    // after it.
    test::TemporaryHome home;
    QString documents = home.documents() + "/Zem";
    QString editBuffer = home.data() + "/zem/EditBuffer";
    QString shared = home.data() + "/" + AppGroupContainer::sharedGroupIdentifier() + "/Zem";
    QString iniPath = home.config() + "/zem/zem.ini";
    SettingsWatcher watcher{iniPath}; // outlives the engines that call it
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();

    // Uses the engine's own center unless the caller brings one; the other services pass through
    // as given. The buffer gets a plain pointer to the environment, so it must be destroyed before
    // its `Engine`.
    std::unique_ptr<V9EditBuffer> makeBuffer(Engine& on, V9EditBuffer::Services services = {}) {
        if (!services.center) services.center = &on.center;
        return std::make_unique<V9EditBuffer>(on.environment.get(), std::move(services));
    }
    void storeSettings(std::initializer_list<std::pair<const char*, QVariant>> values) {
        // The values reach the disk at the latest when this object is destroyed at the end of the
        // function, so a buffer made afterwards finds them.
        QSettings file(iniPath, QSettings::IniFormat);
        file.beginGroup("V9 Settings");
        for (const auto& [key, value] : values) file.setValue(key, value);
    }
    // A boolean comes back as "true" or "false", a setting that was never stored as an empty
    // string.
    QString storedSetting(const char* key) {
        QSettings file(iniPath, QSettings::IniFormat);
        return file.value(QString("V9 Settings/") + key).toString();
    }
    // The engine holds its path as encoded bytes; this undoes the `encodeName` used wherever a
    // test sets one.
    static QString sessionPath(CV9Host& host) { return QFile::decodeName(host.getAllFilePath().c_str()); }
    // The order is type, key, position, range, steps and chord mode as 1 or 0, the same order in
    // which the reset posts its notifications.
    static std::vector<int> scaleOf(ScaleHost& s) {
        return {s.type(), s.key(), s.octPosition(), s.octRange(), s.steps(), s.chordMode() ? 1 : 0};
    }
    // The card-library file a fresh engine writes: its initial library banks.
    QByteArray initialLibrary() {
        // The engine writes two library files at once, so a second path is needed although only
        // the first file is returned. For initial banks both have the same content.
        Engine fresh;
        const QString path = home.home() + "/initial.cards";
        const QByteArray second = QFile::encodeName(home.home() + "/initial2.cards");
        EXPECT_TRUE(fresh.host().saveCardLibraries(QFile::encodeName(path).constData(), second.constData()));
        return readFile(path);
    }
};

TEST_F(V9EditBufferTest, FirstStartIsANewSessionNotOnDiskWithTheScaleDefaultsAndReadsNoLibrary) {
    auto buffer = makeBuffer(*engine);
    buffer->loadBackup();

    EXPECT_EQ(V9EditBuffer::sessionFileExtension(), "zemall");
    EXPECT_EQ(sessionPath(engine->host()), documents + "/New Session.zemall");
    EXPECT_EQ(buffer->name(), "New Session");
    // The session has a path and a name, but a file appears only with the first save.
    EXPECT_FALSE(QFileInfo::exists(documents + "/New Session.zemall"));
    // The defaults: type 0, key 0, position 4, range 2, twelve steps, chord mode on.
    EXPECT_EQ(scaleOf(buffer->scaleHost()), (std::vector<int>{0, 0, 4, 2, 12, 1}));
    EXPECT_EQ(buffer->backupPath(), editBuffer + "/backup.zemall");
    EXPECT_EQ(buffer->libraryPath1(), editBuffer + "/library.cards");
    EXPECT_EQ(buffer->libraryPath2(), editBuffer + "/library2.cards");
    EXPECT_TRUE(QDir(editBuffer).isEmpty()); // nothing read, nothing written
    EXPECT_TRUE(watcher.events().empty());   // no backup load announced
    // Stored as "false", not just absent: an unset flag would read as an empty string.
    EXPECT_EQ(storedSetting("Loading Edit Buffer"), "false");
    EXPECT_EQ(storedSetting("Loading Library"), "false");
}

TEST_F(V9EditBufferTest, ScaleChangesArriveThroughTheNotificationCenter) {
    std::vector<std::string> posted;
    std::vector<ObserverToken> tokens;
    // The observers are added before the buffer exists, because making it already posts the reset.
    for (const char* name : {ScaleScaleChangedNotification, ScaleKeyChangedNotification,
                             ScaleOctPositionChangedNotification, ScaleOctRangeChangedNotification,
                             ScaleScaleStepChangedNotification, ScaleChordModeChangedNotification})
        tokens.push_back(engine->center.addObserver(name, [&posted](const Notification& n) {
            // A notification that carries an object or user info is recorded under a changed name,
            // so the comparisons below fail on it.
            posted.push_back(n.object == nullptr && n.userInfo.empty() ? n.name : "bad " + n.name);
        }));
    auto buffer = makeBuffer(*engine);
    const std::vector<std::string> reset = {
        ScaleScaleChangedNotification,       ScaleKeyChangedNotification,
        ScaleOctPositionChangedNotification, ScaleOctRangeChangedNotification,
        ScaleScaleStepChangedNotification,   ScaleChordModeChangedNotification};
    EXPECT_EQ(posted, reset); // the new session's reset, in the setters' order
    posted.clear();
    buffer->scaleHost().setKey(3);
    // The queue is never drained in this test, so the notification has to arrive during the call
    // to `setKey`. The key was 0, and no other scale value reports a change.
    EXPECT_EQ(posted, std::vector<std::string>{ScaleKeyChangedNotification});
}

TEST_F(V9EditBufferTest, CrashDuringTheBackupLoadStartsANewSessionAndKeepsTheBackupAside) {
    {
        // A backup of an edited session, then the start that crashed while reading it.
        auto buffer = makeBuffer(*engine);
        // The edit makes the backup differ from a new session; otherwise the comparison below
        // could not show whether it was read.
        engine->host().setProgramParameter(0, kProgramVdf1Cutoff, 0, 37, 0);
        ASSERT_TRUE(buffer->saveBackup());
    }
    const QByteArray backup = readFile(editBuffer + "/backup.zemall");
    // Leftovers that the start must deal with: an older crash file, which gives way to the new
    // one, and a user's file that takes the default name and must survive, so the session becomes
    // "New Session - 1".
    writeFile(editBuffer + "/backup.zemall.crashed", "older crash");
    writeFile(documents + "/New Session.zemall", "user's file");
    // What a start that died while loading leaves behind: the flag is still true. The scale values
    // all differ from the defaults, so it shows that they are taken over even though the backup is
    // not.
    storeSettings({{"File Name", documents + "/Song.zemall"},
                   {"Loading Edit Buffer", true},
                   {"Scale Type", 1},
                   {"Scale Key", 5},
                   {"Scale Position", 3},
                   {"Scale Range", 3},
                   {"Scale Steps", 6},
                   {"Scale Chord", false}});

    // The expected state comes from an engine initialized on the spot, so it keeps matching if the
    // initial session changes.
    Engine reference; // what a new session holds
    reference.host().initializeAll();
    const std::vector<uint8_t> initial = allChunk(reference.host());
    Engine next;
    auto buffer = makeBuffer(next);
    buffer->loadBackup();

    EXPECT_EQ(allChunk(next.host()), initial); // the backup was not read
    EXPECT_EQ(sessionPath(next.host()), documents + "/New Session - 1.zemall");
    EXPECT_EQ(readFile(documents + "/New Session.zemall"), "user's file");
    EXPECT_EQ(scaleOf(buffer->scaleHost()), (std::vector<int>{1, 5, 3, 3, 6, 0}));
    EXPECT_EQ(storedSetting("Loading Edit Buffer"), "false");
    EXPECT_EQ(storedSetting("File Name"), documents + "/New Session - 1.zemall");
    // The backup was moved, not copied: its old name is free and its bytes are in the crash file,
    // in place of "older crash".
    EXPECT_FALSE(QFileInfo::exists(editBuffer + "/backup.zemall"));
    EXPECT_EQ(readFile(editBuffer + "/backup.zemall.crashed"), backup);
}

TEST_F(V9EditBufferTest, CrashDuringTheLibraryLoadRewritesInitialLibrariesAndKeepsTheOldOnesAside) {
    // Two different texts, so that a mix-up of the two files would show.
    writeFile(editBuffer + "/library.cards", "library one");
    writeFile(editBuffer + "/library2.cards", "library two");
    storeSettings({{"Loading Library", true}});
    auto buffer = makeBuffer(*engine);
    buffer->loadBackup();

    const QByteArray initial = initialLibrary();
    // A failed read would give an empty array, and two empty results would compare as equal
    // further down; the size rules that out.
    ASSERT_EQ(initial.size(), qsizetype(CV9Host::kCardLibraryFileSize));
    for (const char* name : {"library.cards", "library2.cards"}) {
        SCOPED_TRACE(name);
        // Both libraries are written anew, once in the edit buffer's folder and once as the shared
        // copy.
        EXPECT_EQ(readFile(editBuffer + "/" + name), initial);
        EXPECT_EQ(readFile(shared + "/" + name), initial);
    }
    EXPECT_EQ(readFile(editBuffer + "/library.cards.crashed"), "library one");
    EXPECT_EQ(readFile(editBuffer + "/library2.cards.crashed"), "library two");
    EXPECT_EQ(storedSetting("Loading Library"), "false");
}

TEST_F(V9EditBufferTest, BackupRoundTripRestoresTheDataTheSessionAndTheScale) {
    struct Scale {
        int type, key, position, range, steps;
        bool chord;
    };
    // The first set differs from the defaults in all six values. The third keeps key 0, range 2
    // and chord mode on, so values equal to the defaults make the trip as well.
    for (const Scale& s :
         {Scale{1, 2, 3, 4, 5, false}, Scale{34, 11, 0, 1, 1, true}, Scale{16, 0, 7, 2, 7, true}}) {
        SCOPED_TRACE(s.type);
        auto first = std::make_unique<Engine>();
        auto buffer = makeBuffer(*first);
        buffer->createNewSession("My Song");
        const std::vector<uint8_t> initial = allChunk(first->host());
        first->host().setProgramParameter(0, kProgramVdf1Cutoff, 0, 37, 0);
        const std::vector<uint8_t> edited = allChunk(first->host());
        // Without this, an edit that had no effect would let the final comparison pass for a
        // session that was never restored.
        ASSERT_NE(edited, initial);
        ScaleHost& scales = buffer->scaleHost();
        scales.setScaleType(s.type);
        scales.setKey(s.key);
        scales.setOctPosition(s.position);
        scales.setOctRange(s.range);
        scales.setScaleSteps(s.steps);
        scales.setChordMode(s.chord);
        const std::vector<int> scale = scaleOf(scales);
        // Makes sure the setters took the values as given; a value changed on the way in would
        // otherwise only be compared with itself.
        ASSERT_EQ(scale, (std::vector<int>{s.type, s.key, s.position, s.range, s.steps, s.chord}));
        EXPECT_TRUE(buffer->saveBackup());
        EXPECT_EQ(sessionPath(first->host()), documents + "/My Song.zemall"); // the backup is not the session
        // The buffer goes first, since it works on the engine. From here on the session exists
        // only in the files on disk.
        buffer.reset();
        first.reset();

        Engine second;
        second.host().addListener(&watcher);
        auto restored = makeBuffer(second);
        // Making the buffer already starts a session, so whatever was announced until now is
        // dropped and only the load is counted.
        watcher.loadingFlags.clear();
        restored->loadBackup();
        // Exactly one announcement, made while the flag is set. If the process died at that point,
        // the next start would find "true" and leave the backup alone.
        EXPECT_EQ(watcher.loadingFlags, std::vector<std::string>{"true"}); // on disk while loading
        EXPECT_EQ(allChunk(second.host()), edited);
        EXPECT_EQ(sessionPath(second.host()), documents + "/My Song.zemall");
        EXPECT_EQ(restored->name(), "My Song");
        EXPECT_EQ(scaleOf(restored->scaleHost()), scale);
        EXPECT_EQ(storedSetting("Loading Edit Buffer"), "false");
    }
}

TEST_F(V9EditBufferTest, SavesFollowTheSessionPathAndTheExtension) {
    const QString outside = home.home() + "/Elsewhere";
    struct Case {
        const char* label;
        QString session;               // the session path before
        std::vector<QString> existing; // files already there
        enum { Save, Export, SaveAs } action;
        QString argument; // export path, or save-as name
        QString written;  // the file the action writes
        QString after;    // the session path after
    };
    // Save stays with a path inside Documents and brings one from elsewhere into it. With My
    // Song.zemall already there, Elsewhere/My Song.zemall is written as "My Song - 1.zemall".
    // Export writes exactly where it is told, but the session follows only if the extension is the
    // session's own, in either case: X.ZEMALL becomes the session path, X.v9all does not.
    const std::vector<Case> cases = {
        {"opened elsewhere",
         outside + "/My Song.zemall",
         {},
         Case::Save,
         {},
         documents + "/My Song.zemall",
         documents + "/My Song.zemall"},
        {"opened elsewhere, name taken",
         outside + "/My Song.zemall",
         {documents + "/My Song.zemall"},
         Case::Save,
         {},
         documents + "/My Song - 1.zemall",
         documents + "/My Song - 1.zemall"},
        {"its own Documents file",
         documents + "/Song.zemall",
         {documents + "/Song.zemall"},
         Case::Save,
         {},
         documents + "/Song.zemall",
         documents + "/Song.zemall"},
        {"illegal characters",
         documents + "/a:b.zemall",
         {},
         Case::Save,
         {},
         documents + "/a_b.zemall",
         documents + "/a_b.zemall"},
        {"upper-case session extension",
         documents + "/Song.zemall",
         {},
         Case::Export,
         outside + "/X.ZEMALL",
         outside + "/X.ZEMALL",
         outside + "/X.ZEMALL"},
        {"export",
         documents + "/Song.zemall",
         {},
         Case::Export,
         outside + "/X.v9all",
         outside + "/X.v9all",
         documents + "/Song.zemall"},
        {"save as, name taken",
         documents + "/Song.zemall",
         {documents + "/Take.zemall"},
         Case::SaveAs,
         "Take",
         documents + "/Take - 1.zemall",
         documents + "/Take - 1.zemall"},
    };
    auto buffer = makeBuffer(*engine);
    // The export cases write here, and the folder does not exist in a new home.
    QDir().mkpath(outside);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString& path : c.existing) writeFile(path, "old");
        // The path is set on the engine directly, so a session can count as opened from a place
        // where no file exists.
        engine->host().setAllFilePath(QFile::encodeName(c.session).constData());
        bool ok = false;
        if (c.action == Case::Save) ok = buffer->saveSession();
        if (c.action == Case::Export) ok = buffer->exportWithPath(c.argument);
        // Save-as answers the path it wrote, so comparing it checks both the success and the name.
        if (c.action == Case::SaveAs) ok = buffer->saveAsSession(c.argument, "zemall") == c.written;
        EXPECT_TRUE(ok);
        const QByteArray written = readFile(c.written);
        // A real session is larger than this, while an untouched "old" file has three bytes.
        EXPECT_GT(written.size(), 1000);
        EXPECT_EQ(sessionPath(engine->host()), c.after);
        // Files that merely held the name stay as they were. Only a session's own file, which the
        // case names as the written one, may be replaced.
        for (const QString& path : c.existing)
            if (path != c.written) {
                EXPECT_EQ(readFile(path), "old");
            }
        if (c.action == Case::Save) { // it continues there
            // The second save must overwrite the file just written. If the path had not moved
            // along, it would find the name taken and add another number.
            EXPECT_TRUE(buffer->saveSession());
            EXPECT_EQ(sessionPath(engine->host()), c.after);
        }
        // Each case removes its files, so that they take no names from the next one and the folder
        // is empty at the end.
        for (const QString& path : c.existing) QFile::remove(path);
        QFile::remove(c.written);
    }
    engine->host().setAllFilePath(QFile::encodeName(documents + "/My Song.zemall").constData());
    EXPECT_EQ(buffer->name(), "My Song");
    EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{}); // nothing else written
}

TEST_F(V9EditBufferTest, OpeningTakesOnlyExistingFilesAndAnswersTheEngineResult) {
    auto buffer = makeBuffer(*engine);
    const QString start = sessionPath(engine->host());
    const QString folder = home.home() + "/folder.zemall";
    QDir().mkpath(folder);
    writeFile(home.home() + "/bad.zemall", "not a session");
    // No URL, one that is not a local file, a missing file and a folder: each is turned down with
    // the session path and the stored file name unchanged.
    for (const QUrl& url : {QUrl(), QUrl("https://example.org/a.zemall"),
                            QUrl::fromLocalFile(home.home() + "/none"), QUrl::fromLocalFile(folder)}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_FALSE(buffer->loadSessionFrom(url));
        EXPECT_EQ(sessionPath(engine->host()), start);
        EXPECT_EQ(buffer->settings().fileName, start);
    }
    // This one is an existing file, so it gets as far as the engine, and the answer is the
    // engine's refusal.
    EXPECT_FALSE(buffer->loadSessionFrom(QUrl::fromLocalFile(home.home() + "/bad.zemall")));
    EXPECT_EQ(sessionPath(engine->host()), start); // the engine refused it

    const QString song = home.home() + "/Song.zemall";
    ASSERT_TRUE(buffer->exportWithPath(song));
    // Moves to another session first, so that the load has something to bring back.
    buffer->createNewSession("Other");
    EXPECT_TRUE(buffer->loadSessionFrom(QUrl::fromLocalFile(song)));
    // Opening keeps the path outside Documents; the session moves there only with a save.
    EXPECT_EQ(sessionPath(engine->host()), song);
    EXPECT_EQ(buffer->name(), "Song");
}

TEST_F(V9EditBufferTest, LongNamesAreCutWithinTwoHundredBytesAtACharacterBoundary) {
    auto buffer = makeBuffer(*engine);
    struct Case {
        QString name;
        QString fileName; // the saved base name
    };
    // The limit counts bytes of UTF-8, not characters. In the first case 199 + 2 = 201 is too
    // long, so the whole character goes and 199 bytes remain. "ü" also takes two bytes, so 100 of
    // the 300 fit.
    const std::vector<Case> cases = {
        {QString(199, 'a') + QString(101, QChar(0xE9)), QString(199, 'a')}, // "é" would make 201 bytes
        {QString(300, QChar(0xFC)), QString(100, QChar(0xFC))},
        {QString(300, 'b'), QString(200, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.size());
        buffer->createNewSession(c.name);
        EXPECT_TRUE(buffer->saveSession());
        EXPECT_EQ(sessionPath(engine->host()), documents + "/" + c.fileName + ".zemall");
        // A numbered name with its extension stays a legal file name.
        const QString numbered = buffer->saveAsSession(c.name, "zemall");
        EXPECT_EQ(numbered, documents + "/" + c.fileName + " - 1.zemall");
        EXPECT_TRUE(QFileInfo::exists(numbered));
    }
}

TEST_F(V9EditBufferTest, AnEmptyNameIsTheFileWithOnlyTheExtensionAndAnEmptySessionName) {
    auto buffer = makeBuffer(*engine);
    buffer->createNewSession("");
    EXPECT_EQ(sessionPath(engine->host()), documents + "/.zemall");
    EXPECT_EQ(buffer->name(), "");
    // Puts the file on disk. Without it the name would still be free and the new session below
    // would get no number.
    EXPECT_TRUE(buffer->saveSession());
    EXPECT_EQ(sessionPath(engine->host()), documents + "/.zemall");
    buffer->createNewSession("");
    EXPECT_EQ(sessionPath(engine->host()), documents + "/ - 1.zemall");
}

TEST_F(V9EditBufferTest, SharedCopyFailuresGoToTheErrorReporterOnly) {
    auto buffer = makeBuffer(*engine);
    {
        // A file standing where the shared sub-folder should be: both copies fail.
        writeFile(shared, "in the way");
        V9ErrorReporter::TestSink sink;
        // The answer concerns the library files in the edit buffer's folder. The shared copies
        // fail once per library, which is reported but does not turn the result to false.
        EXPECT_TRUE(buffer->saveLibrary());
        EXPECT_EQ(sink.codes(), (std::vector<int>{23, 23}));
        EXPECT_EQ(readFile(editBuffer + "/library.cards").size(), qsizetype(CV9Host::kCardLibraryFileSize));
        // Clears the way, so that the next block can create the folder.
        QFile::remove(shared);
    }
    {
        V9ErrorReporter::TestSink sink;
        // Also leaves shared copies behind, the old ones that the last block then cannot remove.
        EXPECT_TRUE(buffer->saveLibrary());
        EXPECT_TRUE(sink.codes().empty());
    }
    {
        // Removals of the old copies fail, and so the copies that would overwrite them.
        V9EditBuffer::Services services;
        services.shared.removeItem = [](const QString&, const QString&) { return false; };
        auto failing = makeBuffer(*engine, std::move(services));
        V9ErrorReporter::TestSink sink;
        EXPECT_TRUE(failing->saveLibrary());
        // For each of the two libraries the failed removal is reported first and the failed copy
        // after it, and the second library is tried although the first one failed.
        EXPECT_EQ(sink.codes(), (std::vector<int>{24, 23, 24, 23}));
    }
}

TEST_F(V9EditBufferTest, FailedSavesAnswerFalseKeepTheOldFileAndTheSessionPath) {
    auto buffer = makeBuffer(*engine);
    buffer->createNewSession("Song");
    ASSERT_TRUE(buffer->saveSession());
    // Writes the backup and both library files, so every file checked below has an earlier version
    // to keep.
    ASSERT_TRUE(buffer->saveBackup());
    const QString song = documents + "/Song.zemall";
    const QByteArray before = readFile(song);
    const QByteArray backup = readFile(editBuffer + "/backup.zemall");
    const QByteArray library = readFile(editBuffer + "/library.cards");
    // Changes the session, so that a file with the old bytes proves that nothing was replaced, not
    // that the same data was written again.
    engine->host().setProgramParameter(0, kProgramVdf1Cutoff, 0, 37, 0);
    {
        // Less than a session needs, so each write starts and then fails. The limit ends with the
        // block, before the files are read back.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(buffer->saveSession());
        EXPECT_EQ(buffer->saveAsSession("Other", "zemall"), "");
        EXPECT_FALSE(buffer->exportWithPath(home.home() + "/X.v9all"));
        EXPECT_FALSE(buffer->saveBackup());
    }
    EXPECT_EQ(readFile(song), before);
    EXPECT_EQ(sessionPath(engine->host()), song);
    EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{"Song.zemall"}); // no half-written file
    // The three files from the first backup and nothing else, so a failed backup leaves no
    // temporary file here either.
    EXPECT_EQ(QDir(editBuffer).entryList(QDir::Files),
              (QStringList{"backup.zemall", "library.cards", "library2.cards"}));
    EXPECT_EQ(readFile(editBuffer + "/backup.zemall"), backup);
    EXPECT_EQ(readFile(editBuffer + "/library.cards"), library);

    // A file standing where the Documents folder should be.
    QDir(documents).removeRecursively();
    writeFile(documents, "in the way");
    EXPECT_FALSE(buffer->saveSession());
    EXPECT_EQ(buffer->saveAsSession("Other", "zemall"), "");
    EXPECT_EQ(sessionPath(engine->host()), song);
}

TEST_F(V9EditBufferTest, BackupAnswersFalseWhenTheSettingsCannotBeWritten) {
    auto buffer = makeBuffer(*engine);
    // Done after the buffer is made. A file in place of the settings folder leaves nowhere to
    // write the settings, while the edit buffer's folder lies elsewhere and stays usable.
    QDir(home.config() + "/zem").removeRecursively();
    writeFile(home.config() + "/zem", "in the way");
    EXPECT_FALSE(buffer->saveBackup());
    EXPECT_TRUE(QFileInfo(editBuffer + "/backup.zemall").isFile()); // the rest was still written
    EXPECT_TRUE(QFileInfo(editBuffer + "/library2.cards").isFile());
}

TEST_F(V9EditBufferTest, TheSharedInstanceIsTheLastPrepared) {
    EXPECT_EQ(V9EditBuffer::sharedInstance(), nullptr);
    V9EditBuffer* first = V9EditBuffer::prepareSharedInstance(engine->environment.get());
    EXPECT_EQ(V9EditBuffer::sharedInstance(), first);
    EXPECT_EQ(first->host(), &engine->host());
    // Preparing again replaces the instance, so `first` is not used from here on. Without an
    // environment there is still an instance, but it has no host, and its saves answer false.
    V9EditBuffer* second = V9EditBuffer::prepareSharedInstance(nullptr);
    EXPECT_EQ(V9EditBuffer::sharedInstance(), second);
    EXPECT_EQ(second->host(), nullptr);
    EXPECT_FALSE(second->saveSession());
    EXPECT_FALSE(second->saveBackup());
    // The instance is static and would otherwise live on into other tests.
    V9EditBuffer::releaseSharedInstance();
    EXPECT_EQ(V9EditBuffer::sharedInstance(), nullptr);
}

} // namespace
} // namespace zem
