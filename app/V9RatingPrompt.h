// The rating-prompt facility: keeps the first-launch date, the use count and the
// postponement in the user defaults and decides when a prompt would be due; it never
// shows anything (there is no store page to send the user to). Main thread.
#pragma once

#include <QDate>
#include <QString>

namespace zem {

class UserDefaults;

class V9RatingPrompt {
public:
    static constexpr const char* kFirstLaunchKey = "rating_first_launch"; // ISO date
    static constexpr const char* kUseCountKey = "rating_use_count";
    static constexpr const char* kPostponedKey = "rating_postponed"; // ISO date, or absent

    struct Conditions {
        QString storeIdentifier;     // build setting ZEM_STORE_ID; empty
        int daysUntilPrompt = 0;     // days since the first launch
        int usesUntilPrompt = 0;     // launches and returns to the foreground
        int significantEvents = 0;   // -1: no such condition
        int daysBeforeReminding = 0; // days after the user postponed
    };

    // defaults: not owned; null means the standard defaults.
    explicit V9RatingPrompt(UserDefaults* defaults = nullptr);

    void configure(const Conditions& conditions);
    const Conditions& conditions() const { return configured; }
    // Counts one use (and records the first launch); with prompting allowed a due
    // prompt would be shown here, and it is not.
    void appLaunched(bool canPrompt);
    void appEnteredForeground(bool canPrompt);

    int64_t useCount() const;
    QDate firstLaunch() const;
    // All conditions met on `today` (only ever asked, never acted on).
    bool promptDue(const QDate& today) const;

    static QString storeIdentifierSetting(); // the build setting

private:
    void countUse();
    UserDefaults& store;
    Conditions configured;
};

} // namespace zem
