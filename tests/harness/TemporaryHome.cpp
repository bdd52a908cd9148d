/*
 * Points HOME and the XDG config and data variables at a temporary folder for the object's
 * lifetime, then restores what was there before.
 */
#include "harness/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace zem::test {

namespace {

void setVariable(const char* name, const QString& value) {
    setenv(name, value.toLocal8Bit().constData(), 1);
}

} // namespace

TemporaryHome::TemporaryHome() {
    // The old values are copied before the first setenv(), because a pointer from getenv() may not
    // survive a change to the environment.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    QDir().mkpath(config());
    QDir().mkpath(data());
    setVariable("HOME", home());
    setVariable("XDG_CONFIG_HOME", config());
    setVariable("XDG_DATA_HOME", data());
    // The desktop's own record of the documents folder, as xdg-user-dirs writes it.
    QFile userDirs(config() + "/user-dirs.dirs");
    if (userDirs.open(QIODevice::WriteOnly)) userDirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
}

TemporaryHome::~TemporaryHome() {
    for (const auto& [name, value] : saved) {
        // A variable that did not exist before is removed, since an empty value is not the same as
        // none.
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

} // namespace zem::test
