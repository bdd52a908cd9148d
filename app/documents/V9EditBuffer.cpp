// Engine headers come before Qt's, which defines some of their member names as macros.
#include "engine/host/CV9Host.h"

#include "app/documents/V9EditBuffer.h"

#include "app/ScaleHostEventListener.h"
#include "app/V9ErrorReporter.h"
#include "app/bridge/AppEnvironment.h"
#include "app/documents/AppGroupContainer.h"
#include "app/documents/V9ApplicationPaths.h"
#include "app/documents/V9FileName.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "scale/ScaleHost.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace zem {

namespace {

// Stored without a dot; fullDocumentPathFrom and backupPath add it.
constexpr char kSessionFileExtension[] = "zemall";
constexpr int kSharedCopyFailed = 23;
constexpr int kSharedRemovalFailed = 24;

// The one place that owns the shared object. It holds null until prepareSharedInstance fills it
// and again after releaseSharedInstance.
std::unique_ptr<V9EditBuffer>& sharedSlot() {
    static std::unique_ptr<V9EditBuffer> instance;
    return instance;
}

// The result is a temporary: a constData() pointer taken from it is valid only until the end of
// the full expression, so callers use it directly as an argument.
QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

bool isFile(const QString& path) {
    // False for a folder, a missing item and an empty path, which is what the path getters return
    // when there is no data folder.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The UTF-8 length of one code point as QString::toUtf8 writes it (a lone surrogate
// becomes U+FFFD, three bytes).
int utf8Bytes(char32_t codePoint) {
    // For example, "é" (U+00E9) takes two bytes and "今" (U+4ECA) takes three.
    if (codePoint < 0x80) return 1;
    if (codePoint < 0x800) return 2;
    if (codePoint < 0x10000) return 3;
    return 4;
}

// The longest prefix, cut between code points, whose UTF-8 form has at most maxBytes.
QString cutToUtf8Bytes(const QString& text, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype units = 1;
        char32_t codePoint = c.unicode();
        // A surrogate pair is one code point of two UTF-16 units, so both units are kept or
        // dropped together.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, text[i + 1]);
            units = 2;
        } else if (c.isSurrogate()) {
            codePoint = 0xFFFD;
        }
        const int size = utf8Bytes(codePoint);
        // With maxBytes 4, "a今b" counts 1, then 1 + 3 = 4; "b" would make 5, so the loop stops at
        // i = 2 and the result is "a今".
        if (bytes + size > maxBytes) break;
        bytes += size;
        i += units;
    }
    return text.left(i);
}

// Moves a file that a crash guard is about to replace to "<path>.crashed", replacing
// an older one, so that the user's data survives the safe start.
void moveAside(const QString& path) {
    if (!FileManager::itemExists(path)) return;
    const QString crashed = path + QLatin1String(V9EditBuffer::kCrashedSuffix);
    // A rename can replace an existing file but cannot put a file over a folder, so a folder of
    // that name is removed first.
    if (FileManager::isFolder(crashed)) FileManager::removeItem(crashed);
    // The new name only adds a suffix, so the file stays in its folder and no contents need
    // copying.
    std::rename(encoded(path).constData(), encoded(crashed).constData());
}

// Each call makes a new container, so the shared root is looked up at the time of the operation.
V9EditBuffer::SharedFolderCalls containerCalls() {
    V9EditBuffer::SharedFolderCalls calls;
    calls.hasItem = [](const QString& folder, const QString& name) {
        return AppGroupContainer::briselContainer().hasItem(folder, name);
    };
    calls.removeItem = [](const QString& folder, const QString& name) {
        return AppGroupContainer::briselContainer().removeItem(folder, name);
    };
    calls.copyItem = [](const QString& folder, const QString& sourcePath) {
        return AppGroupContainer::briselContainer().copyItem(folder, sourcePath);
    };
    return calls;
}

} // namespace

// ---- Shared instance ----------------------------------------------------------------

V9EditBuffer* V9EditBuffer::prepareSharedInstance(AppEnvironment* environment, Services services) {
    sharedSlot().reset(); // the previous one goes before the new one starts its session
    sharedSlot() = std::make_unique<V9EditBuffer>(environment, std::move(services));
    return sharedSlot().get();
}

V9EditBuffer* V9EditBuffer::sharedInstance() {
    return sharedSlot().get();
}

void V9EditBuffer::releaseSharedInstance() {
    sharedSlot().reset();
}

QString V9EditBuffer::sessionFileExtension() {
    return QLatin1String(kSessionFileExtension);
}

// ---- Creation -----------------------------------------------------------------------

V9EditBuffer::V9EditBuffer(AppEnvironment* environment, Services given)
    : engine(environment ? environment->getHost() : nullptr), services(std::move(given)) {
    // Only empty calls are filled in, so a caller may replace one and keep the others. From here
    // on copyToSharedFolder can call all three without testing them.
    const SharedFolderCalls defaults = containerCalls();
    if (!services.shared.hasItem) services.shared.hasItem = defaults.hasItem;
    if (!services.shared.removeItem) services.shared.removeItem = defaults.removeItem;
    if (!services.shared.copyItem) services.shared.copyItem = defaults.copyItem;
    NotificationCenter* center = services.center ? services.center : &NotificationCenter::defaultCenter();
    // The callback holds a plain pointer to the center, which must therefore outlive the listener.
    scaleListener = std::make_unique<ScaleHostEventListener>(
        [center](const char* notificationName) { center->post(notificationName, nullptr, {}); });
    // The listener has to exist first because the scale host is given a raw pointer to it.
    // initialize() comes after both, since it sets the scale values.
    scales = std::make_unique<ScaleHost>(scaleListener.get());
    initialize();
}

V9EditBuffer::~V9EditBuffer() {
    // The scale host goes before the listener whose pointer it was given.
    scales.reset();
    scaleListener.reset();
}

// ---- New sessions -------------------------------------------------------------------

void V9EditBuffer::initialize() {
    createNewSession(QLatin1String(kNewSessionName));
}

void V9EditBuffer::createNewSession(const QString& sessionName) {
    // Without a documents folder the path is empty, and the session is still reset.
    setPreLoadData(availableSessionPathFrom(sessionName, sessionFileExtension()));
}

void V9EditBuffer::setPreLoadData(const QString& path) {
    if (engine) engine->initializeAll();
    // These six values equal the field defaults in EditBufferSettings, so a fresh session and a
    // record without stored keys agree. Change them together. The record's own scale fields are
    // not touched here, which loadBackup relies on.
    scales->setScaleType(0);
    scales->setKey(0);
    scales->setOctPosition(4);
    scales->setOctRange(2);
    scales->setScaleSteps(12);
    scales->setChordMode(true);
    // This changes the record in memory only; it reaches the disk with the next record.save().
    record.fileName = path;
    if (engine) engine->setAllFilePath(encoded(path).constData());
}

// ---- Opening, saving, export --------------------------------------------------------

bool V9EditBuffer::loadSessionFrom(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return false;
    const QString path = url.toLocalFile();
    // The test comes before the engine is used, so a missing file leaves the current session and
    // the record as they were.
    if (!isFile(path)) return false;
    const bool loaded = engine && engine->loadSessionFile(encoded(path).constData(), CV9Host::kAllChunkFile);
    record.fileName = path;
    return loaded;
}

bool V9EditBuffer::saveSession() {
    if (!engine) return false;
    const QString sessionPath = QFile::decodeName(engine->getAllFilePath().c_str());
    const QString sessionName = V9FileName::baseName(sessionPath);
    // The Documents path is rebuilt from the session's name and compared with its real path. A
    // session already at <documents>/Zem/Song.zemall matches and is written in place, while
    // /tmp/Song.zemall does not and takes the branch below.
    QString target = fullDocumentPathFrom(sessionName, sessionFileExtension());
    // A session that lives elsewhere (or whose name was changed to be a file name)
    // never overwrites a Documents file of the same name: it gets a free one.
    if (target != sessionPath) target = availableSessionPathFrom(sessionName, sessionFileExtension());
    if (target.isEmpty()) return false;
    return engine->saveSessionFile(encoded(target).constData());
}

bool V9EditBuffer::exportWithPath(const QString& path) {
    if (!engine || path.isEmpty()) return false;
    // The extension picks the writer: "zemall" in any letter case is saved as a session, and
    // anything else goes through SaveV9All with the current session path as its first argument.
    if (V9FileName::extension(path).compare(sessionFileExtension(), Qt::CaseInsensitive) == 0)
        return engine->saveSessionFile(encoded(path).constData());
    const std::string sessionPath = engine->getAllFilePath();
    return engine->SaveV9All(sessionPath.c_str(), encoded(path).constData(), 1);
}

QString V9EditBuffer::saveAsSession(const QString& sessionName, const QString& extension) {
    const QString path = availableSessionPathFrom(sessionName, extension);
    // The path returned is the one actually written. It can differ from the requested name, so
    // callers should use it rather than rebuild it.
    if (path.isEmpty() || !exportWithPath(path)) return {};
    return path;
}

// ---- Backup and card libraries ------------------------------------------------------

void V9EditBuffer::loadBackup() {
    // The record must be read first: it holds both guard flags, and the constructor has already
    // put a new session's path into fileName. Each stage below sets its flag on disk, does its
    // load and clears the flag. If the process ends in between, the flag stays set in the file and
    // the next start takes the other branch.
    record.load();
    if (record.loadingEditBuffer) {
        // The last restore of the backup did not finish: start empty, keep the backup.
        moveAside(backupPath());
        // This puts a new path into the record and resets the scale host, but the stored scale
        // fields remain for applyStoredScale below.
        initialize();
    } else {
        // The flag has to be on disk before the load begins, or an interrupted load would leave no
        // trace for the next start.
        setLoadingEditBuffer(true);
        const QString backup = backupPath();
        if (engine && isFile(backup)) {
            // The restored session carries the user's session path again; without a
            // stored one it keeps the new session's.
            const QByteArray remembered = record.fileName.isEmpty()
                                              ? QByteArray(engine->getAllFilePath().c_str())
                                              : encoded(record.fileName);
            // The remembered path is held in its own byte array, so the pointer stays valid even
            // if the engine changes its path during the load.
            engine->LoadV9All(remembered.constData(), encoded(backup).constData(), CV9Host::kAllChunkFile);
        }
    }
    // Cleared after either branch, so the start after a skipped restore tries a normal one again.
    setLoadingEditBuffer(false);
    // This follows both branches because the scale host still has the values of a new session at
    // this point.
    applyStoredScale();

    if (record.loadingLibrary) {
        // The last library load did not finish: rewrite both from the engine's banks
        // (their initial contents), keeping the old files aside.
        moveAside(libraryPath1());
        moveAside(libraryPath2());
        saveLibrary();
    } else {
        setLoadingLibrary(true);
        const QString library1 = libraryPath1();
        // Without the first library file nothing is loaded, and the engine keeps the banks it has.
        if (engine && isFile(library1))
            engine->loadCardLibraries(encoded(library1).constData(), encoded(libraryPath2()).constData());
    }
    setLoadingLibrary(false);
}

void V9EditBuffer::applyStoredScale() {
    // The type first: setting it recomputes the steps.
    scales->setScaleType(record.scaleType);
    scales->setKey(record.scaleKey);
    scales->setOctPosition(record.scalePosition);
    scales->setOctRange(record.scaleRange);
    scales->setScaleSteps(record.scaleSteps);
    scales->setChordMode(record.scaleChord);
}

bool V9EditBuffer::saveBackup() {
    // Without an engine the result stays false, but the scale values and the record are still
    // written.
    bool ok = false;
    if (engine) {
        const std::string sessionPath = engine->getAllFilePath();
        ok = engine->SaveV9All(sessionPath.c_str(), encoded(backupPath()).constData(), 0);
        // The record takes the session's own path, not the backup's, so that loadBackup can give
        // it back to the restored session.
        record.fileName = QFile::decodeName(sessionPath.c_str());
    }
    // The record does not follow the scale host while the user works; the live values are
    // collected only here.
    record.scaleType = scales->type();
    record.scaleKey = scales->key();
    record.scalePosition = scales->octPosition();
    record.scaleRange = scales->octRange();
    record.scaleSteps = scales->steps();
    record.scaleChord = scales->chordMode();
    const bool settingsSaved = record.save();
    // Each result is stored before they are combined, so a failed settings write does not keep the
    // libraries from being saved.
    const bool librariesSaved = saveLibrary();
    return ok && settingsSaved && librariesSaved;
}

bool V9EditBuffer::saveLibrary() {
    if (!engine) return false;
    const QString library1 = libraryPath1();
    const QString library2 = libraryPath2();
    const bool saved =
        engine->saveCardLibraries(encoded(library1).constData(), encoded(library2).constData());
    // The copies are made from whatever is on disk: after a failed save, the old file.
    copyToSharedFolder(library1);
    copyToSharedFolder(library2);
    return saved;
}

void V9EditBuffer::copyToSharedFolder(const QString& path) {
    const QString folder = QLatin1String(kSharedFolder);
    const QString fileName = V9FileName::lastPathComponent(path);
    // The container's copy never overwrites, so an older copy has to go first. Having nothing to
    // remove is no error. After a failed removal the copy is still tried, so one call can report
    // both codes; neither changes the result of saveLibrary.
    if (services.shared.hasItem(folder, fileName) && !services.shared.removeItem(folder, fileName))
        V9ErrorReporter::reportError(kSharedRemovalFailed);
    if (!services.shared.copyItem(folder, path)) V9ErrorReporter::reportError(kSharedCopyFailed);
}

void V9EditBuffer::setLoadingEditBuffer(bool loading) {
    record.loadingEditBuffer = loading;
    // The whole record is written, not just the flag. Saving before record.load() would replace
    // the stored scale values with defaults.
    record.save();
}

void V9EditBuffer::setLoadingLibrary(bool loading) {
    record.loadingLibrary = loading;
    record.save();
}

// ---- Names and paths ----------------------------------------------------------------

QString V9EditBuffer::name() const {
    if (!engine) return {};
    return V9FileName::baseName(QFile::decodeName(engine->getAllFilePath().c_str()));
}

QString V9EditBuffer::editBufferFile(const char* fileName) const {
    // Asking for one of these paths also creates the folder, so a file can be written there
    // without a separate step.
    const QString folder = V9ApplicationPaths::editBufferDirectory(true);
    if (folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + QLatin1String(fileName);
}

QString V9EditBuffer::backupPath() const {
    // The name comes out as "backup.zemall".
    return editBufferFile((QByteArray("backup.") + kSessionFileExtension).constData());
}

QString V9EditBuffer::libraryPath1() const {
    return editBufferFile(kLibraryFile1);
}

QString V9EditBuffer::libraryPath2() const {
    return editBufferFile(kLibraryFile2);
}

QString V9EditBuffer::fullDocumentPathFrom(const QString& sessionName, const QString& extension) const {
    const QString folder = V9ApplicationPaths::documentsDirectory();
    if (folder.isEmpty()) return {};
    // Characters are replaced before the name is cut, so the byte limit applies to the final text.
    // The dot and extension are added after the cut: a long name loses its end but keeps its
    // extension, and kMaxNameBytes covers the name alone.
    const QString safeName =
        V9FileName::stringByReplacingIllegalPathCharactersWithString(sessionName, QStringLiteral("_"));
    return folder + QLatin1Char('/') + cutToUtf8Bytes(safeName, kMaxNameBytes) + QLatin1Char('.') + extension;
}

QString V9EditBuffer::availableSessionPathFrom(const QString& sessionName, const QString& extension) const {
    const QString path = fullDocumentPathFrom(sessionName, extension);
    // An empty path is passed on unchanged, so callers can test the result for emptiness.
    return path.isEmpty() ? path : V9FileName::getGoodPath(path);
}

} // namespace zem
