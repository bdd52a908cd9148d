// Named notifications delivered at once to the observers of that name, with an
// optional object and a small user info (text keys to integers or index paths).
// Main thread only: observers are added, removed and called there.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zem {

// A row in a section of a list (the row of a removed document, for example).
struct IndexPath {
    int row = 0;
    int section = 0;
    bool operator==(const IndexPath&) const = default;
};

// Text keys mapped to integers or index paths; a key holds one value.
class UserInfo {
public:
    using Value = std::variant<int, IndexPath>;

    UserInfo() = default;
    UserInfo(std::initializer_list<std::pair<std::string_view, int>> values);

    UserInfo& set(std::string_view key, int value);
    UserInfo& set(std::string_view key, IndexPath path);

    // The value under key, or nothing when the key is absent or holds the other kind.
    std::optional<int> integer(std::string_view key) const;
    std::optional<IndexPath> indexPath(std::string_view key) const;
    bool contains(std::string_view key) const;
    bool empty() const { return values.empty(); }
    std::size_t size() const { return values.size(); }
    const std::map<std::string, Value, std::less<>>& entries() const { return values; }

    bool operator==(const UserInfo&) const = default;

private:
    std::map<std::string, Value, std::less<>> values;
};

struct Notification {
    std::string name;
    const void* object = nullptr; // not owned; null when the poster names none
    UserInfo userInfo;            // empty when the poster gives none
};

class NotificationCenter;

// Keeps one observation alive; destroying or resetting it removes the observation,
// also from a post that is running. Move-only; an empty token observes nothing.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    explicit operator bool() const { return entry != nullptr; }

private:
    friend class NotificationCenter;
    struct Entry;
    struct Registry;
    ObserverToken(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry);

    std::weak_ptr<Registry> registry;
    std::shared_ptr<Entry> entry;
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide center the engine bridge, the scale host and the pages share.
    static NotificationCenter& defaultCenter();

    // Observes name until the token is destroyed. Observers of one name are called in
    // the order they were added.
    [[nodiscard]] ObserverToken addObserver(std::string_view name, Callback callback);

    // Calls every observer of name before returning. An observer removed during the
    // post is not called after its removal; one added during the post is not called by it.
    void post(std::string_view name, const void* object = nullptr, const UserInfo& userInfo = {});

    std::size_t observerCount(std::string_view name) const;

private:
    std::shared_ptr<ObserverToken::Registry> registry;
};

} // namespace zem
