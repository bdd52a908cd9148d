/*
 * Moves the settings record between memory and the user defaults. Loading starts from the default
 * member values and overwrites only the fields whose keys are stored, so a partial or missing
 * dictionary still gives a complete record. Saving writes through its own QSettings object on the
 * defaults' file, in a group named after the same dictionary key. A new field therefore needs a
 * default, a take call and a setValue call.
 */
#include "app/documents/EditBufferSettings.h"

#include "platform/foundation/UserDefaults.h"

#include <QSettings>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <limits>

namespace zem {

namespace {

// The number is clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of
// wrapping to a negative value.
int32_t toInt32(const QVariant& value) {
    const int64_t number = UserDefaults::integerFromValue(value);
    return int32_t(std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// The INI format reads an unquoted value containing commas as a string list, and toString() on a
// list of several items gives an empty string. Joining the parts turns "a" and "b" back into "a,
// b".
QString toText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1String(", "));
    return value.toString();
}

} // namespace

void EditBufferSettings::load() {
    load(UserDefaults::standard());
}

void EditBufferSettings::load(const UserDefaults& defaults) {
    *this = EditBufferSettings{};
    const QVariantMap stored = defaults.dictionaryForKey(QLatin1String(kDictionaryKey));
    // An absent key leaves the default from the reset above: without "Scale Position" that field
    // stays 4.
    const auto take = [&stored](const char* key, auto&& apply) {
        const auto found = stored.constFind(QLatin1String(key));
        if (found != stored.constEnd()) apply(found.value());
    };
    take(kFileNameKey, [this](const QVariant& v) { fileName = toText(v); });
    take(kLoadingEditBufferKey,
         [this](const QVariant& v) { loadingEditBuffer = UserDefaults::boolFromValue(v); });
    take(kLoadingLibraryKey, [this](const QVariant& v) { loadingLibrary = UserDefaults::boolFromValue(v); });
    take(kScaleTypeKey, [this](const QVariant& v) { scaleType = toInt32(v); });
    take(kScaleKeyKey, [this](const QVariant& v) { scaleKey = toInt32(v); });
    take(kScalePositionKey, [this](const QVariant& v) { scalePosition = toInt32(v); });
    take(kScaleRangeKey, [this](const QVariant& v) { scaleRange = toInt32(v); });
    take(kScaleStepsKey, [this](const QVariant& v) { scaleSteps = toInt32(v); });
    take(kScaleChordKey, [this](const QVariant& v) { scaleChord = UserDefaults::boolFromValue(v); });
}

bool EditBufferSettings::save() const {
    return save(UserDefaults::standard());
}

bool EditBufferSettings::save(const UserDefaults& defaults) const {
    const QString path = defaults.filePath();
    if (path.isEmpty()) return false;
    // Written through one settings object so that its status tells whether this very
    // write reached the file (the crash guards rely on it).
    QSettings file(path, QSettings::IniFormat);
    // Removing the key also removes everything stored below it, so no entry from an earlier
    // dictionary survives beside the keys written next.
    file.remove(QLatin1String(kDictionaryKey));
    file.beginGroup(QLatin1String(kDictionaryKey));
    file.setValue(QLatin1String(kFileNameKey), fileName);
    file.setValue(QLatin1String(kLoadingEditBufferKey), loadingEditBuffer);
    file.setValue(QLatin1String(kLoadingLibraryKey), loadingLibrary);
    file.setValue(QLatin1String(kScaleTypeKey), scaleType);
    file.setValue(QLatin1String(kScaleKeyKey), scaleKey);
    file.setValue(QLatin1String(kScalePositionKey), scalePosition);
    file.setValue(QLatin1String(kScaleRangeKey), scaleRange);
    file.setValue(QLatin1String(kScaleStepsKey), scaleSteps);
    file.setValue(QLatin1String(kScaleChordKey), scaleChord);
    file.endGroup();
    // The write has to happen before status() is read; otherwise it would stay pending and its
    // failure would not show in the result.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace zem
