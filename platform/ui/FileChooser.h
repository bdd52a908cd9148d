// File choosers on QFileDialog, opened without blocking: one file to open (filtered
// by extensions, plus "All files") and a target to export to (the caller copies).
// `done` gets the chosen path, or nothing when cancelled. Tests script the answer.
// openUrl hands an address to the desktop. Main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace zem::ui {

using FileChoice = std::function<void(const std::optional<QString>& path)>;

class FileChooser {
public:
    // Extensions without the dot ("zem", "mid").
    static void openFile(const QStringList& extensions, FileChoice done, QWidget* parent = nullptr);
    static void exportFile(const QString& sourcePath, const QString& proposedName, FileChoice done,
                           QWidget* parent = nullptr);
    // The next chooser answers this at once instead of opening (nullopt: cancelled).
    static void setScriptedAnswer(const std::optional<QString>& answer);
    static void clearScriptedAnswer();
};

bool openUrl(const QUrl& url);

} // namespace zem::ui
