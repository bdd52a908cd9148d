// Test fixture: a temporary HOME with its XDG config, data and documents folders
// under it, for as long as the object lives; the previous variables come back after.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zem::test {

class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString home() const { return folder.path(); }
    QString config() const { return home() + "/.config"; }
    QString data() const { return home() + "/.local/share"; }
    QString documents() const { return home() + "/Documents"; }

private:
    QTemporaryDir folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace zem::test
