// The file menu: seven rows in a popover (new, open, save, save as, all-data import
// and export, SysEx import). New, Open and Save As push their views onto the menu's
// navigation controller; the imports and the export use the desktop's file choosers;
// alerts confirm a SysEx import and tell what failed. When an action is done the
// menu calls its close handler, in which the owner dismisses the popover. Main thread.
#pragma once

#include "app/documents/V9DocumentPicker.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace zem::ui {
class Button;
class Image;
class ScrollView;
class ViewHost;
} // namespace zem::ui

namespace zem {

class AppEnvironment;
class CV9Host;

// One open file chooser of the menu; the menu's picker fields refer to it weakly, so
// that its answer is matched to the picker that asked.
struct V9FileChooserSession {
    enum class Purpose { ImportNwt, ExportNwt, ImportSyx };
    Purpose purpose;
};
using V9FileChooserRef = std::shared_ptr<V9FileChooserSession>;

class V9FileMenuViewController : public ui::ViewController, public V9DocumentPickerDelegate {
    Q_OBJECT
public:
    static constexpr double kRowWidth = 280; // points
    static constexpr double kRowHeight = 48; // points
    static constexpr int kRowCount = 7;
    static constexpr double kListHeight = 350; // points, the session list's
    static constexpr char kAlertTitle[] = "OVRA Zem";
    static constexpr char kTemporaryFolder[] = "tmpdir"; // in the Library folder

    explicit V9FileMenuViewController(QObject* parent = nullptr);
    ~V9FileMenuViewController() override;

    void setEnvironment(AppEnvironment* environment);
    void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }

    // --- Button actions ---
    void onNewButtonTouchUp();
    void onOpenButtonTouchUp();
    void onSaveButtonTouchUp();
    void onSaveAsButtonTouchUp();
    void onImportNwtButtonTouchUp();
    void onExportNwtButtonTouchUp();
    void onImportSyxButtonTouchUp();

    // --- Choosers and the session list ---
    void documentPicker(const V9FileChooserRef& picker, const QList<QUrl>& urls);
    void documentPickerWasCancelled(const V9FileChooserRef& picker);
    void documentPicker(V9DocumentPicker* list, const QUrl& url) override;

    // --- Operations behind the actions ---
    // NO for a missing file or another extension (nothing happens); YES once the
    // file is handed to the edit buffer (a refused load is told, and then closes).
    bool importNwtFile(const QUrl& url);
    bool pickSessionFile(const QUrl& url);
    void importSyxFile(const QUrl& url);
    void importSyx();
    void popAlert(int mode);
    void popMessage(const QString& title, const QString& message);
    static bool checkFileExtension(const QString& path, const QStringList& extensions);
    // <Library>/tmpdir, made with its parents; empty without a Library folder.
    static QString retrieveTemporaryFolderPath();
    void tearDownTempExportedFile();
    static void removeFileWithPath(const QString& path);
    static void removeFileWithURL(const QUrl& url);
    void transitToViewController(ui::ViewController* controller, bool animated);

    // Alert mode of each SysEx dump type 0-5.
    static int alertModeForSyxType(int type);
    // The row arrow: a square template image of the side length, the chevron stroked
    // when `enabled`, empty otherwise.
    static ui::Image arrowImage(double side, bool enabled);

    const QStringList nwtFileExtensions{QStringLiteral("v9all"), QStringLiteral("v9ruall")};
    const QStringList syxFileExtensions{QStringLiteral("syx")};

    AppEnvironment* environment = nullptr; // not owned
    CV9Host* host = nullptr;               // not owned; the environment's
    std::function<void()> closeHandler;
    ui::ScrollView* scrollView = nullptr;
    ui::Button* buttonNew = nullptr;
    ui::Button* buttonOpen = nullptr;
    ui::Button* buttonSave = nullptr;
    ui::Button* buttonSaveAs = nullptr;
    ui::Button* buttonImportNwt = nullptr;
    ui::Button* buttonExportNwt = nullptr;
    ui::Button* buttonImportSyx = nullptr;
    QString pendingSyxPath;
    int alertMode = 0; // 0-4
    bool transitioning = false;
    std::weak_ptr<V9FileChooserSession> nwtImportPicker;
    std::weak_ptr<V9FileChooserSession> nwtExportPicker;
    std::weak_ptr<V9FileChooserSession> syxImportPicker;
    QUrl tempExportedFileURL;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    enum class LoadResult { Ignored, Loaded, Refused };
    LoadResult loadPicked(const QUrl& url, const QStringList& extensions);
    void openChooser(const V9FileChooserRef& picker, const QStringList& extensions);
    void exportTo(const V9FileChooserRef& picker, const QString& target);
    void close();
    ui::ViewHost* windowHost(); // the window showing the menu, if any
};

} // namespace zem
