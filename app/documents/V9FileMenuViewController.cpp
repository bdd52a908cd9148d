// Engine headers come before Qt's, which defines some of their member names as macros.
#include "app/bridge/AppEnvironment.h"
#include "engine/host/CV9Host.h"

#include "app/documents/V9FileMenuViewController.h"

#include "app/V9LocalizedMessage.h"
#include "app/documents/V9ApplicationPaths.h"
#include "app/documents/V9EditBuffer.h"
#include "app/documents/V9FileName.h"
#include "app/documents/V9FileNewDialogViewController.h"
#include "app/documents/V9FileSaveAsDialogViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewHost.h"
#include "ui/controls/V9PopoverRootView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace zem {

using namespace zem::ui;

namespace {

// Shows a menu of file commands for the session that V9EditBuffer keeps, one button per table row.
// New, Open and Save As push another controller, Save acts at once, and the import and export rows
// open a system file chooser whose answer comes back through openChooser. Opened and imported
// session files pass through loadPicked, while SysEx files are first checked by the engine,
// confirmed in an alert and only then imported. An export is written to a temporary file before
// the chooser opens, and that file is removed on success, failure, cancel or destruction. Most
// paths end in close(), either directly or from a message's OK.
struct Row {
    int message;
    bool arrow;
    void (V9FileMenuViewController::*action)();
    Button* V9FileMenuViewController::*button;
};

// The order here is the order on screen, since viewDidLoad places row i at kRowHeight * i. Keep
// the entries equal to kRowCount: a shorter list still compiles, but its zero-filled rows hold
// null member pointers that viewDidLoad would use.
const Row kRows[V9FileMenuViewController::kRowCount] = {
    {kMessageFileNew, true, &V9FileMenuViewController::onNewButtonTouchUp,
     &V9FileMenuViewController::buttonNew},
    {kMessageFileOpen, true, &V9FileMenuViewController::onOpenButtonTouchUp,
     &V9FileMenuViewController::buttonOpen},
    {kMessageFileSave, false, &V9FileMenuViewController::onSaveButtonTouchUp,
     &V9FileMenuViewController::buttonSave},
    {kMessageFileSaveAs, true, &V9FileMenuViewController::onSaveAsButtonTouchUp,
     &V9FileMenuViewController::buttonSaveAs},
    {kMessageFileNWTImport, false, &V9FileMenuViewController::onImportNwtButtonTouchUp,
     &V9FileMenuViewController::buttonImportNwt},
    {kMessageFileNWTExport, false, &V9FileMenuViewController::onExportNwtButtonTouchUp,
     &V9FileMenuViewController::buttonExportNwt},
    {kMessageFileSyxImport, false, &V9FileMenuViewController::onImportSyxButtonTouchUp,
     &V9FileMenuViewController::buttonImportSyx},
};

QString alertTitle() {
    return QString::fromLatin1(V9FileMenuViewController::kAlertTitle);
}

} // namespace

V9FileMenuViewController::V9FileMenuViewController(QObject* parent) : ViewController(parent) {
    // The size is set in the constructor so that a container can read it before the view is
    // loaded.
    setPreferredContentSize(QSizeF(kRowWidth, kRowHeight * kRowCount));
}

V9FileMenuViewController::~V9FileMenuViewController() {
    // An export chooser still open: its temporary file goes with the menu.
    tearDownTempExportedFile();
    closeHandler = nullptr;
}

// The host serves only the two SysEx steps; open, save and export go through the shared edit
// buffer. With a null environment the host is null too, and a SysEx import then ends in the
// failure message.
void V9FileMenuViewController::setEnvironment(AppEnvironment* env) {
    environment = env;
    host = env ? env->getHost() : nullptr;
}

// --- View set-up ---

void V9FileMenuViewController::loadView() {
    setView(new V9PopoverRootView(QRectF(0, 0, kRowWidth, kRowHeight * kRowCount)));
}

// Draws a right-pointing chevron near the right edge, centred vertically. For a side of 44, r is
// 30 and m is 22, so the line runs (22,14), (30,22), (22,30). As a template image it takes its
// colour from the tint set on the image view, not from the white pen.
Image V9FileMenuViewController::arrowImage(double side, bool enabled) {
    return Image::draw(
               QSizeF(side, side),
               [side, enabled](QPainter& p) {
                   // A disabled row still gets an image of the full size, just an empty one.
                   if (!enabled) return;
                   const int r = int(side - 14);
                   const int m = int(side / 2);
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(QPen(Qt::white, 3));
                   const QPointF chevron[] = {QPointF(r - 8, m - 8), QPointF(r, m), QPointF(r - 8, m + 8)};
                   p.drawPolyline(chevron, 3);
               })
        .asTemplate();
}

void V9FileMenuViewController::viewDidLoad() {
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    // The title is the session's name as it is when the view loads; without a shared buffer it
    // stays empty.
    setTitle(buffer ? buffer->name() : QString());
    View* root = view();
    root->setBackgroundColor(systemColor(SystemColor::Background));

    scrollView = new ScrollView(root->bounds());
    scrollView->setContentSize(QSizeF(kRowWidth, kRowHeight * kRowCount));
    root->addSubview(scrollView);

    for (int i = 0; i < kRowCount; ++i) {
        const Row& row = kRows[i];
        const QRectF frame(0, kRowHeight * i, kRowWidth, kRowHeight);
        auto* button = new Button(frame, ButtonType::System);
        button->setTitle(V9LocalizedMessage::getText(row.message));
        button->titleLabel()->setFont(font(QString(), 16));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->setTitleColor(systemColor(SystemColor::Label));
        // A row of a list, not a plate: the pressed title dims as the feedback.
        button->setBackgroundImage(Image::draw(frame.size(), [](QPainter&) {}));
        // The member pointer is copied so that the handler captures it by value and calls it on
        // this menu when the button is released.
        auto action = row.action;
        button->addTarget(this, TouchUpInside, [this, action](Control*, ControlEvent) { (this->*action)(); });
        if (row.arrow) {
            const double side = frame.height();
            auto* arrow = new ImageView(QRectF(frame.width() - side, 0, side, side),
                                        arrowImage(side, button->isEnabled()));
            arrow->setAutoresizingMask(FlexibleLeftMargin | FlexibleBottomMargin);
            arrow->setTintColor(systemColor(SystemColor::Tint));
            // The arrow covers a square at the right end of the button, so it must let touches
            // through or that part of the row would not respond.
            arrow->setUserInteractionEnabled(false);
            button->addSubview(arrow);
        }
        scrollView->addSubview(button);
        // Stores the button in the field that the row names, which lets one loop fill all the
        // button fields.
        this->*row.button = button;
        // The line takes the last unit of its row: with a row height of 44, row 1 spans 44 to 88
        // and its line lies at 87. It is added after the button so that it is drawn over it, and
        // the last row has none.
        if (i < kRowCount - 1) {
            auto* separator = new View(QRectF(0, frame.bottom() - 1, kRowWidth, 1));
            separator->setBackgroundColor(systemColor(SystemColor::Separator));
            separator->setUserInteractionEnabled(false);
            scrollView->addSubview(separator);
        }
    }
}

void V9FileMenuViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A pushed page can have another preferred size, as the document list does, so the navigation
    // controller is told to take this menu's size again on return.
    if (NavigationController* nav = navigationController()) nav->preferredContentSizeDidChangeForChild(this);
    // The menu is showing again, so its rows may push once more. Without this reset, New, Open and
    // Save As would stay dead after the first push.
    transitioning = false;
}

void V9FileMenuViewController::viewWillLayoutSubviews() {
    // The scroll view is null until viewDidLoad has run. Only its frame follows the safe area; the
    // content size stays at the full height of the rows, so they scroll when there is less room.
    if (scrollView) scrollView->setFrame(insetRect(view()->bounds(), view()->safeAreaInsets()));
}

// Takes over the controller in every case: it is pushed, or deleted when a push is already under
// way or there is no navigation controller. Callers must not use the pointer afterwards.
void V9FileMenuViewController::transitToViewController(ViewController* controller, bool animated) {
    NavigationController* nav = navigationController();
    if (transitioning || !nav) {
        delete controller;
        return;
    }
    // Set before the push, so that a second tap arriving during the transition is turned away.
    transitioning = true;
    nav->push(controller, animated);
}

void V9FileMenuViewController::close() {
    if (closeHandler) closeHandler();
}

// --- New, open, save, save as ---

void V9FileMenuViewController::onNewButtonTouchUp() {
    // Checked before the dialog is made, which spares building a controller that
    // transitToViewController would only delete.
    if (transitioning) return;
    auto* dialog = new V9FileNewDialogViewController;
    // The dialog gets a copy of the same handler, so finishing there can close the whole menu.
    dialog->setCloseHandler(closeHandler);
    transitToViewController(dialog, true);
}

void V9FileMenuViewController::onOpenButtonTouchUp() {
    if (transitioning) return;
    auto* list = new V9DocumentPicker({V9EditBuffer::sessionFileExtension()});
    list->setPreferredContentSize(QSizeF(kRowWidth, kListHeight));
    list->setDelegate(this);
    list->setCaption(V9LocalizedMessage::getText(kMessageFileOpen));
    list->setEnableEdit(true);
    transitToViewController(list, true);
}

// Pushes nothing and asks nothing: the menu closes at once on success, and on failure it closes
// from the message's OK. A missing shared buffer counts as a failed save.
void V9FileMenuViewController::onSaveButtonTouchUp() {
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    if (!buffer || !buffer->saveSession()) {
        popMessage(alertTitle(), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
        return;
    }
    close();
}

void V9FileMenuViewController::onSaveAsButtonTouchUp() {
    if (transitioning) return;
    auto* dialog = new V9FileSaveAsDialogViewController;
    dialog->setCloseHandler(closeHandler);
    transitToViewController(dialog, true);
}

void V9FileMenuViewController::documentPicker(V9DocumentPicker* list, const QUrl& url) {
    (void)list;
    // A session the engine refuses is told first; the message's OK closes.
    QPointer<V9FileMenuViewController> self(this);
    // The menu may be gone after this call, because popMessage closes at once when there is no
    // window and the close handler may delete the menu. That is why self is tested before close().
    // An ignored file leaves the menu open without a message.
    const LoadResult result = loadPicked(url, {V9EditBuffer::sessionFileExtension()});
    if (self && result == LoadResult::Loaded) close();
}

bool V9FileMenuViewController::pickSessionFile(const QUrl& url) {
    // True means the file was acted on, not that it loaded: a refused file also answers true, as
    // the user has been told about it. The menu is not closed here after a successful load.
    return loadPicked(url, {V9EditBuffer::sessionFileExtension()}) != LoadResult::Ignored;
}

bool V9FileMenuViewController::importNwtFile(const QUrl& url) {
    return loadPicked(url, nwtFileExtensions) != LoadResult::Ignored;
}

// Sorts a picked file into three results. Ignored means it was not an existing local file with a
// listed extension, and nothing was touched or shown. Refused means the load failed and the
// message has been raised. Loaded leaves closing to the caller.
V9FileMenuViewController::LoadResult V9FileMenuViewController::loadPicked(const QUrl& url,
                                                                          const QStringList& extensions) {
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || !QFileInfo::exists(path)) return LoadResult::Ignored;
    if (!checkFileExtension(path, extensions)) return LoadResult::Ignored;
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    if (buffer && buffer->loadSessionFrom(url)) return LoadResult::Loaded;
    popMessage(alertTitle(), V9LocalizedMessage::getText(kMessageFileSyxImportFailure));
    return LoadResult::Refused;
}

bool V9FileMenuViewController::checkFileExtension(const QString& path, const QStringList& extensions) {
    const QString ext = V9FileName::extension(path);
    // A path without an extension never matches, whatever the list holds. Otherwise case is
    // ignored, so "ZEMALL" matches "zemall".
    if (ext.isEmpty()) return false;
    for (const QString& e : extensions)
        if (e.compare(ext, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// --- Choosers ---

ViewHost* V9FileMenuViewController::windowHost() {
    // Null while the view is not loaded or has no host. popMessage and popAlert both handle that
    // case.
    return isViewLoaded() ? view()->host() : nullptr;
}

void V9FileMenuViewController::openChooser(const V9FileChooserRef& picker, const QStringList& extensions) {
    QPointer<V9FileMenuViewController> self(this);
    // The answer holds a strong reference to the picker, which keeps the session alive while the
    // chooser is open. The menu's own fields hold it only weakly, and documentPicker recognises
    // the picker by comparing against them.
    auto answer = [self, picker](const std::optional<QString>& path) {
        if (!self) return;
        if (!path)
            self->documentPickerWasCancelled(picker);
        else if (picker->purpose == V9FileChooserSession::Purpose::ExportNwt)
            self->exportTo(picker, *path);
        else
            self->documentPicker(picker, {QUrl::fromLocalFile(*path)});
    };
    if (picker->purpose == V9FileChooserSession::Purpose::ExportNwt) {
        // Needs tempExportedFileURL to be set already. The proposed target is the temporary file's
        // name inside the Documents folder, or the bare name when there is no such folder.
        const QString source = tempExportedFileURL.toLocalFile();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString proposed = V9FileName::lastPathComponent(source);
        FileChooser::exportFile(source, documents.isEmpty() ? proposed : documents + "/" + proposed, answer,
                                windowHost());
    } else {
        FileChooser::openFile(extensions, answer, windowHost());
    }
}

// The field is set before the chooser opens: a scripted answer comes at once.
void V9FileMenuViewController::onImportNwtButtonTouchUp() {
    auto picker = std::make_shared<V9FileChooserSession>(
        V9FileChooserSession{V9FileChooserSession::Purpose::ImportNwt});
    nwtImportPicker = picker;
    openChooser(picker, nwtFileExtensions);
}

void V9FileMenuViewController::onImportSyxButtonTouchUp() {
    auto picker = std::make_shared<V9FileChooserSession>(
        V9FileChooserSession{V9FileChooserSession::Purpose::ImportSyx});
    syxImportPicker = picker;
    openChooser(picker, syxFileExtensions);
}

void V9FileMenuViewController::onExportNwtButtonTouchUp() {
    const QString folder = retrieveTemporaryFolderPath();
    V9EditBuffer* buffer = V9EditBuffer::sharedInstance();
    if (folder.isEmpty() || !buffer) return;
    const QString path = folder + "/" + buffer->name() + "." + nwtFileExtensions.first();
    // A file left from an earlier export is removed first, so the isFile test below can only be
    // satisfied by what this export wrote.
    removeFileWithPath(path);
    if (!buffer->exportWithPath(path) || !QFileInfo(path).isFile()) {
        removeFileWithPath(path);
        popMessage(alertTitle(), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
        return;
    }
    // Recorded only once the file is known to exist, and before openChooser, which reads it. From
    // here on the teardown calls are responsible for removing the file.
    tempExportedFileURL = QUrl::fromLocalFile(path);
    auto picker = std::make_shared<V9FileChooserSession>(
        V9FileChooserSession{V9FileChooserSession::Purpose::ExportNwt});
    nwtExportPicker = picker;
    openChooser(picker, {});
}

// The chosen place gets a copy of the temporary file, written beside it and renamed
// over it only when complete, so a file already there survives a failed copy.
void V9FileMenuViewController::exportTo(const V9FileChooserRef& picker, const QString& target) {
    bool copied = false;
    QFile source(tempExportedFileURL.toLocalFile());
    if (source.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = source.readAll();
        QSaveFile out(target);
        // The conditions run in order, so commit is reached only after a clean read and a complete
        // write. The read error is tested separately because readAll returns just the bytes it
        // got.
        copied = source.error() == QFileDevice::NoError && out.open(QIODevice::WriteOnly) &&
                 out.write(bytes) == bytes.size() && out.commit();
    }
    if (!copied) {
        tearDownTempExportedFile();
        popMessage(alertTitle(), V9LocalizedMessage::textForKey(kFileSaveFailedKey));
        return;
    }
    // Success takes the same route as any other picked file; the export branch there removes the
    // temporary file and closes the menu.
    documentPicker(picker, {QUrl::fromLocalFile(target)});
}

void V9FileMenuViewController::documentPicker(const V9FileChooserRef& picker, const QList<QUrl>& urls) {
    // A weak field that has expired locks to null, so a null picker would compare equal to it and
    // be taken for that chooser.
    if (!picker) return;
    if (picker == nwtExportPicker.lock()) {
        tearDownTempExportedFile();
        close();
        return;
    }
    if (urls.size() != 1) return;
    if (picker == nwtImportPicker.lock()) {
        QPointer<V9FileMenuViewController> self(this);
        const LoadResult result = loadPicked(urls.first(), nwtFileExtensions);
        if (self && result == LoadResult::Loaded) close();
    } else if (picker == syxImportPicker.lock()) {
        importSyxFile(urls.first());
    }
}

void V9FileMenuViewController::documentPickerWasCancelled(const V9FileChooserRef& picker) {
    // Only the export leaves something to remove. Cancelling any of the choosers closes the menu
    // as well.
    if (picker && picker == nwtExportPicker.lock()) tearDownTempExportedFile();
    close();
}

// --- SysEx ---

int V9FileMenuViewController::alertModeForSyxType(int type) {
    static constexpr int kModes[] = {1, 2, 3, 2, 3, 4};
    return type >= 0 && type < 6 ? kModes[type] : 0;
}

void V9FileMenuViewController::importSyxFile(const QUrl& url) {
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || !QFileInfo::exists(path) || !checkFileExtension(path, syxFileExtensions))
        return;
    int32_t type = 0;
    const QByteArray encoded = QFile::encodeName(path);
    // The first pass only checks the file and reports its type, so that the user can be asked
    // before anything is imported. The encoded path is kept in a local because the call gets a
    // pointer into it.
    const bool accepted = host && host->ImportSyx(encoded.constData(), &type, CV9Host::kCheckOnly);
    if (!accepted) {
        popMessage(alertTitle(), V9LocalizedMessage::getText(kMessageFileSyxImportFailure));
        return;
    }
    // Kept for importSyx, which runs later from the alert's OK and receives no path of its own.
    pendingSyxPath = path;
    const int mode = alertModeForSyxType(type);
    if (mode == 0) {
        alertMode = 0;
        popMessage(alertTitle(), V9LocalizedMessage::getText(kMessageFileSyxImportFailure));
        return;
    }
    popAlert(mode);
}

void V9FileMenuViewController::popAlert(int mode) {
    alertMode = mode;
    // The mode is stored even when it is out of range, and importSyx then refuses to run. Valid
    // modes 1 to 4 show message numbers 11 to 14.
    if (mode < 1 || mode > 4) return;
    ViewHost* window = windowHost();
    // Without a window there is nobody to ask, so nothing is imported.
    if (!window) return;
    auto* alert = new Alert(window, alertTitle(), V9LocalizedMessage::getText(mode + 10));
    QPointer<V9FileMenuViewController> self(this);
    alert->addAction(QStringLiteral("OK"), AlertActionStyle::Default, [self] {
        if (self) self->importSyx();
    });
    // Cancel has no handler: the alert goes away, nothing is imported and the menu stays open.
    alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel);
    alert->open();
}

void V9FileMenuViewController::importSyx() {
    if (alertMode < 1 || alertMode > 4) return;
    const QByteArray encoded = QFile::encodeName(pendingSyxPath);
    // The second pass does the import itself, with no check-only flag. The type is already known,
    // so null is passed for it.
    const bool imported = host && host->ImportSyx(encoded.constData(), nullptr, 0);
    popMessage(alertTitle(), V9LocalizedMessage::getText(imported ? kMessageFileSyxImportSuccess
                                                                  : kMessageFileSyxImportFailure));
}

// Shows a message whose OK closes the menu. Without a window the menu closes immediately, before
// this call returns, so callers should not touch the menu afterwards unless they hold a guarded
// pointer.
void V9FileMenuViewController::popMessage(const QString& title, const QString& message) {
    ViewHost* window = windowHost();
    if (!window) {
        close();
        return;
    }
    auto* alert = new Alert(window, title, message);
    QPointer<V9FileMenuViewController> self(this);
    alert->addAction(QStringLiteral("OK"), AlertActionStyle::Default, [self] {
        if (self) self->close();
    });
    alert->open();
}

// --- The temporary export file ---

QString V9FileMenuViewController::retrieveTemporaryFolderPath() {
    const QString library = V9ApplicationPaths::hiddenDataDirectory();
    if (library.isEmpty()) return QString();
    const QString folder = library + "/" + kTemporaryFolder;
    V9ApplicationPaths::ensureDirectory(folder);
    return folder;
}

void V9FileMenuViewController::tearDownTempExportedFile() {
    if (tempExportedFileURL.isEmpty()) return;
    removeFileWithURL(tempExportedFileURL);
    // Clearing the URL makes a repeated call harmless, which matters because the destructor calls
    // this again after a finished or cancelled export.
    tempExportedFileURL = QUrl();
}

void V9FileMenuViewController::removeFileWithPath(const QString& path) {
    // A missing file or an empty path is not an error, so callers can clean up without checking
    // first.
    if (!path.isEmpty() && FileManager::itemExists(path)) FileManager::removeItem(path);
}

void V9FileMenuViewController::removeFileWithURL(const QUrl& url) {
    if (url.isLocalFile()) removeFileWithPath(url.toLocalFile());
}

} // namespace zem
