/*
 * Reads and writes settings in an INI file, with registered values as the fallback for keys the
 * file lacks. Calls resolve the path and open a short-lived QSettings on it, so the only state
 * kept here is the fixed path and the registered map, which registeredLock guards. The scalar
 * getters go through storedOrRegistered and then convert, because an INI file hands numbers and
 * booleans back as text. With no known path, reads fall back to registered values or nothing, and
 * writes are dropped.
 */
#include "platform/foundation/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace zem {

namespace {

constexpr const char* kSettingsFile = "/zem/zem.ini";

} // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults(QString filePath) : fixedPath(std::move(filePath)) {}

QString UserDefaults::filePath() const {
    if (!fixedPath.isEmpty()) return fixedPath;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return {};
    return folder + QLatin1String(kSettingsFile);
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    std::lock_guard guard(registeredLock);
    // insert replaces the value of a key that is already registered, so for a repeated key the
    // latest registration counts.
    for (auto it = defaults.begin(); it != defaults.end(); ++it) registered.insert(it.key(), it.value());
}

bool UserDefaults::contains(const QString& key) const {
    const QString path = filePath();
    if (path.isEmpty()) return false;
    QSettings settings(path, QSettings::IniFormat);
    if (settings.contains(key)) return true;
    // A key written by setDictionary exists only as a group, which settings.contains does not
    // report.
    return settings.childGroups().contains(key);
}

QVariant UserDefaults::storedOrRegistered(const QString& key) const {
    const QString path = filePath();
    if (!path.isEmpty()) {
        QSettings settings(path, QSettings::IniFormat);
        QVariant stored = settings.value(key);
        if (stored.isValid()) return stored;
    }
    // Taken only for the map; the file access above needs no lock because the QSettings object is
    // local.
    std::lock_guard guard(registeredLock);
    return registered.value(key);
}

bool UserDefaults::boolFromValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    // Text from the INI file lands here: " TRUE " and "0.5" give true, while "0", "false" and
    // "yes" give false.
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        return isNumber && number != 0.0;
    }
    default:
        return false;
    }
}

int64_t UserDefaults::integerFromValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        bool isNumber = false;
        // The whole text must be an integer: " 12 " gives 12, while "12.5" and "12 dB" fail to
        // parse and give 0.
        const qlonglong number = value.toString().trimmed().toLongLong(&isNumber);
        return isNumber ? number : 0;
    }
    default:
        return 0;
    }
}

bool UserDefaults::boolForKey(const QString& key) const {
    return boolFromValue(storedOrRegistered(key));
}

int64_t UserDefaults::integerForKey(const QString& key) const {
    return integerFromValue(storedOrRegistered(key));
}

QString UserDefaults::stringForKey(const QString& key) const {
    const QVariant value = storedOrRegistered(key);
    // QSettings splits unquoted commas in an INI value into a list, so a hand-written a,b arrives
    // as two items and comes back as "a, b".
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1String(", "));
    if (!value.isValid()) return {};
    return value.toString();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const {
    QVariantMap values;
    const QString path = filePath();
    if (path.isEmpty()) return values;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(key);
    // Takes the direct values of the group only, and from the file alone; registered defaults are
    // not consulted.
    for (const QString& child : settings.childKeys()) values.insert(child, settings.value(child));
    settings.endGroup();
    return values;
}

void UserDefaults::setBool(const QString& key, bool value) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    // The temporary is destroyed at the end of the statement, and its destructor writes the change
    // to the file.
    QSettings(path, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::setInteger(const QString& key, int64_t value) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    QSettings(path, QSettings::IniFormat).setValue(key, static_cast<qlonglong>(value));
}

void UserDefaults::setString(const QString& key, const QString& value) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    QSettings(path, QSettings::IniFormat).setValue(key, value);
}

void UserDefaults::setDictionary(const QString& key, const QVariantMap& values) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    QSettings settings(path, QSettings::IniFormat);
    // Clears the old group first: with a and b stored and only a in values, b would otherwise
    // survive.
    settings.remove(key);
    settings.beginGroup(key);
    for (auto it = values.begin(); it != values.end(); ++it) settings.setValue(it.key(), it.value());
    settings.endGroup();
}

void UserDefaults::removeObject(const QString& key) {
    const QString path = filePath();
    if (path.isEmpty()) return;
    QSettings(path, QSettings::IniFormat).remove(key);
}

bool UserDefaults::sync() {
    const QString path = filePath();
    if (path.isEmpty()) return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace zem
