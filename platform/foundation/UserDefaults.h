// The user's settings: zem/zem.ini in the XDG config folder through QSettings, over
// registered defaults (the settings bundle's values). Every read goes to the file, so
// an edit made by another process while the application runs is seen at the next read.
// Any thread: each call works on its own QSettings object.
#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <mutex>

namespace zem {

class UserDefaults {
public:
    // The application's defaults, on the file of the current user's config folder.
    static UserDefaults& standard();

    // Defaults on a fixed file; an empty path means the standard file, resolved at
    // every call from the XDG config folder.
    explicit UserDefaults(QString filePath = {});

    // The file the next call reads; empty when the config folder is unknown.
    QString filePath() const;

    // Values answered for keys that the file does not hold. Added to earlier ones.
    void registerDefaults(const QVariantMap& defaults);

    // YES when the file holds a value or a group under the key.
    bool contains(const QString& key) const;

    // A stored "true"/"false" or number; anything else, and an absent key without a
    // registered default, reads NO.
    bool boolForKey(const QString& key) const;
    // A stored integer text; anything else reads 0.
    int64_t integerForKey(const QString& key) const;
    // A null string when nothing is stored or registered.
    QString stringForKey(const QString& key) const;
    // A group of values (the INI section of the key); empty when there is none.
    QVariantMap dictionaryForKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, int64_t value);
    void setString(const QString& key, const QString& value);
    // Replaces the whole group under the key.
    void setDictionary(const QString& key, const QVariantMap& values);
    void removeObject(const QString& key);

    // Writes pending changes to the file; false when the file could not be written.
    bool sync();

    // The conversions of stored values, shared with their tests.
    static bool boolFromValue(const QVariant& value);
    static int64_t integerFromValue(const QVariant& value);

private:
    QVariant storedOrRegistered(const QString& key) const;

    QString fixedPath;
    mutable std::mutex registeredLock;
    QVariantMap registered;
};

} // namespace zem
