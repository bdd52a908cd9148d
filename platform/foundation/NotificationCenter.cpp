/*
 * Delivers named notifications synchronously to callbacks and carries small typed values along
 * with them. The center owns the registry, a map from name to a list of shared entries, while a
 * token holds its entry and only a weak link to the registry. addObserver appends an entry and
 * hands back the token, post walks a copy of the list, and a token's reset marks the entry and
 * takes it out of the list. The copy and the mark together let callbacks add and drop observers
 * during a post.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <vector>

namespace zem {

// ---- UserInfo ----

UserInfo::UserInfo(std::initializer_list<std::pair<std::string_view, int>> initial) {
    for (const auto& [key, value] : initial) set(key, value);
}

UserInfo& UserInfo::set(std::string_view key, int value) {
    values.insert_or_assign(std::string(key), Value(value));
    return *this;
}

UserInfo& UserInfo::set(std::string_view key, IndexPath path) {
    values.insert_or_assign(std::string(key), Value(path));
    return *this;
}

std::optional<int> UserInfo::integer(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<int>(found->second)) return std::nullopt;
    return std::get<int>(found->second);
}

std::optional<IndexPath> UserInfo::indexPath(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<IndexPath>(found->second)) return std::nullopt;
    return std::get<IndexPath>(found->second);
}

bool UserInfo::contains(std::string_view key) const {
    return values.find(key) != values.end();
}

// ---- Observations ----

// One observation. A post keeps the entries it is about to call alive, so an entry
// whose token goes away during the post is only marked removed and skipped.
struct ObserverToken::Entry {
    std::string name;
    NotificationCenter::Callback callback;
    bool removed = false;
};

struct ObserverToken::Registry {
    std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> byName;

    // Drops the name along with its last entry, so names nobody observes any more don't pile up in
    // the map.
    void remove(const std::shared_ptr<Entry>& entry) {
        const auto found = byName.find(entry->name);
        if (found == byName.end()) return;
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        if (list.empty()) byName.erase(found);
    }
};

ObserverToken::ObserverToken(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry)
    : registry(std::move(registry)), entry(std::move(entry)) {}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : registry(std::move(other.registry)), entry(std::move(other.entry)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Without this the overwritten entry would stay in the registry with no token left to
        // remove it, and its callback would go on being called.
        reset();
        registry = std::move(other.registry);
        entry = std::move(other.entry);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

void ObserverToken::reset() {
    if (!entry) return;
    // Marked before it leaves the list: a running post goes through its own copy, where only this
    // flag stops the call.
    entry->removed = true;
    // The token may outlive its center; lock() then yields null and there is no list left to
    // clean.
    if (const auto live = registry.lock()) live->remove(entry);
    entry.reset();
    registry.reset();
}

// ---- NotificationCenter ----

NotificationCenter::NotificationCenter() : registry(std::make_shared<ObserverToken::Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(std::string_view name, Callback callback) {
    auto entry = std::make_shared<ObserverToken::Entry>();
    entry->name = std::string(name);
    entry->callback = std::move(callback);
    auto found = registry->byName.find(name);
    if (found == registry->byName.end())
        found =
            registry->byName.emplace(std::string(name), std::vector<std::shared_ptr<ObserverToken::Entry>>{})
                .first;
    found->second.push_back(entry);
    return ObserverToken(registry, std::move(entry));
}

void NotificationCenter::post(std::string_view name, const void* object, const UserInfo& userInfo) {
    const auto found = registry->byName.find(name);
    if (found == registry->byName.end()) return;
    // The observers at the moment of posting; the list itself may change under the calls.
    const std::vector<std::shared_ptr<ObserverToken::Entry>> observers = found->second;
    const Notification notification{std::string(name), object, userInfo};
    for (const auto& entry : observers) {
        // The flag is read just before each call, so with observers A and B, A may reset B's token
        // and B is skipped. An empty callback would throw std::bad_function_call.
        if (entry->removed || !entry->callback) continue;
        entry->callback(notification);
    }
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
    const auto found = registry->byName.find(name);
    return found == registry->byName.end() ? 0 : found->second.size();
}

} // namespace zem
