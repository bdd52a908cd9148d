/*
 * Keeps its state in the user defaults: launches and returns to the foreground both go through
 * countUse, and promptDue compares the stored dates and count with the configured conditions
 * without changing anything.
 */
#include "app/V9RatingPrompt.h"

#include "platform/foundation/UserDefaults.h"

#ifndef ZEM_STORE_ID
#define ZEM_STORE_ID ""
#endif

namespace zem {

V9RatingPrompt::V9RatingPrompt(UserDefaults* defaults)
    : store(defaults != nullptr ? *defaults : UserDefaults::standard()) {}

void V9RatingPrompt::configure(const Conditions& conditions) {
    configured = conditions;
}

QString V9RatingPrompt::storeIdentifierSetting() {
    return QStringLiteral(ZEM_STORE_ID);
}

void V9RatingPrompt::countUse() {
    // A date that cannot be parsed counts as missing and is replaced by today's, which starts the
    // wait in days again.
    if (!firstLaunch().isValid())
        store.setString(kFirstLaunchKey, QDate::currentDate().toString(Qt::ISODate));
    // A negative stored count is raised to 0 first, so -5 becomes 1.
    store.setInteger(kUseCountKey, std::max<int64_t>(0, useCount()) + 1);
    store.sync();
}

void V9RatingPrompt::appLaunched(bool) {
    countUse();
}

void V9RatingPrompt::appEnteredForeground(bool) {
    countUse();
}

int64_t V9RatingPrompt::useCount() const {
    return store.integerForKey(kUseCountKey);
}

QDate V9RatingPrompt::firstLaunch() const {
    return QDate::fromString(store.stringForKey(kFirstLaunchKey), Qt::ISODate);
}

bool V9RatingPrompt::promptDue(const QDate& today) const {
    const QDate first = firstLaunch();
    if (!first.isValid() || first.daysTo(today) < configured.daysUntilPrompt) return false;
    if (useCount() < configured.usesUntilPrompt) return false;
    const QDate postponed = QDate::fromString(store.stringForKey(kPostponedKey), Qt::ISODate);
    // Without a readable postponement date nothing more holds the prompt back.
    return !postponed.isValid() || postponed.daysTo(today) >= configured.daysBeforeReminding;
}

} // namespace zem
