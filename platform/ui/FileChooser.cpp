/*
 * Shows window-modal file dialogs and passes the outcome to a callback. openFile and exportFile
 * first try answerScripted, which uses up a stored answer; otherwise they configure a dialog, and
 * run connects it to the callback and opens it without waiting. The scripted answer is a single
 * slot shared by the whole process.
 */
#include "platform/ui/FileChooser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>

namespace zem::ui {

namespace {

// The flag is separate because an empty answer is itself valid: it means cancelled.
struct Script {
    bool set = false;
    std::optional<QString> answer;
};

Script& script() {
    static Script s;
    return s;
}

bool answerScripted(const FileChoice& done) {
    if (!script().set) return false;
    const std::optional<QString> answer = script().answer;
    // The slot is emptied before the callback runs, so a callback may script the next answer
    // without losing it.
    script() = Script();
    if (done) done(answer);
    return true;
}

void run(QFileDialog* dialog, FileChoice done) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Both handlers share one callback and one flag: whichever signal comes first answers, and a
    // later one is ignored.
    auto shared = std::make_shared<FileChoice>(std::move(done));
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [shared, answered](const QString& path) {
        if (*answered) return;
        *answered = true;
        if (*shared) (*shared)(path);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [shared, answered] {
        if (*answered) return;
        *answered = true;
        if (*shared) (*shared)(std::nullopt);
    });
    dialog->open();
}

} // namespace

void FileChooser::setScriptedAnswer(const std::optional<QString>& answer) {
    script().set = true;
    script().answer = answer;
}

void FileChooser::clearScriptedAnswer() {
    script() = Script();
}

void FileChooser::openFile(const QStringList& extensions, FileChoice done, QWidget* parent) {
    if (answerScripted(done)) return;
    QStringList patterns;
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    QStringList filters;
    // "zem" and "mid" give "(*.zem *.mid)". With no extensions the only filter is the one for all
    // files.
    if (!patterns.isEmpty()) filters << QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
    filters << QStringLiteral("All files (*)");
    auto* dialog = new QFileDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    run(dialog, std::move(done));
}

void FileChooser::exportFile(const QString& sourcePath, const QString& proposedName, FileChoice done,
                             QWidget* parent) {
    if (answerScripted(done)) return;
    auto* dialog = new QFileDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The source path serves only to suggest a name: "/tmp/song.mid" proposes "song.mid" when no
    // name is given.
    dialog->selectFile(proposedName.isEmpty() ? QFileInfo(sourcePath).fileName() : proposedName);
    run(dialog, std::move(done));
}

bool openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace zem::ui
