/*
 * Checks the path from a ScaleHost setter through ScaleHostEventListener to a poster function,
 * which here records the notification name with a value read back from the host at that moment.
 * Since the read happens inside the callback, a host that notified before storing would show its
 * old value. Listener and host are separate objects, so one can go while the other is still
 * called.
 */
#include "app/ScaleHostEventListener.h"
#include "scale/ScaleHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zem;

namespace {

struct Posted {
    std::string name;
    int32_t valueSeen; // what an observer read from the host inside its callback
};

// An observer reads the host while the notification is being posted, as the pages do.
struct ScaleNotifications : ::testing::Test {
    std::vector<Posted> posted;
    std::function<int32_t()> read = [] { return -1; };
    // The poster calls whatever read holds when a notification arrives, so a test can swap read
    // later. The host gets a pointer to this listener and, as the later member, is destroyed
    // before it.
    ScaleHostEventListener listener{[this](const char* name) { posted.push_back({name, read()}); }};
    std::unique_ptr<ScaleHost> host = std::make_unique<ScaleHost>(&listener);
};

TEST_F(ScaleNotifications, EachSetterPostsItsNameOnceWithTheNewValueInPlace) {
    struct Case {
        const char* name;
        std::function<void(ScaleHost&)> set;
        std::function<int32_t(const ScaleHost&)> read;
        int32_t expected;
    };
    // The key case stands twice with the same value: in the last round the key is already 7, and
    // setKey(7) must still post once.
    const Case cases[] = {
        {"ScaleScaleChangedNotification", [](ScaleHost& h) { h.setScaleType(kScaleDorian); },
         [](const ScaleHost& h) { return h.type(); }, kScaleDorian},
        {"ScaleKeyChangedNotification", [](ScaleHost& h) { h.setKey(7); },
         [](const ScaleHost& h) { return h.key(); }, 7},
        {"ScaleOctPositionChangedNotification", [](ScaleHost& h) { h.setOctPosition(2); },
         [](const ScaleHost& h) { return h.octPosition(); }, 2},
        {"ScaleOctRangeChangedNotification", [](ScaleHost& h) { h.setOctRange(3); },
         [](const ScaleHost& h) { return h.octRange(); }, 3},
        {"ScaleScaleStepChangedNotification", [](ScaleHost& h) { h.setScaleSteps(4); },
         [](const ScaleHost& h) { return h.steps(); }, 4},
        {"ScaleChordModeChangedNotification", [](ScaleHost& h) { h.setChordMode(true); },
         [](const ScaleHost& h) { return int32_t(h.chordMode()); }, 1},
        {"ScaleKeyChangedNotification", [](ScaleHost& h) { h.setKey(7); },
         [](const ScaleHost& h) { return h.key(); }, 7},
    };
    EXPECT_TRUE(posted.empty()) << "construction posts nothing";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        read = [&] { return c.read(*host); };
        c.set(*host);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, c.name);
        EXPECT_EQ(posted[0].valueSeen, c.expected);
    }
    posted.clear();
    // Changing the voice count is expected to stay silent, unlike the setters in the table.
    host->setVoiceCount(3);
    EXPECT_TRUE(posted.empty());
}

TEST_F(ScaleNotifications, TheListenerOutlivesTheHost) {
    host.reset();
    listener.octRangeChanged();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, ScaleOctRangeChangedNotification);
}

TEST(ScaleHostEventListener, WithoutAPosterPostsNothing) {
    // The poster is an empty std::function, which would throw if called, so the listener has to
    // test it first.
    ScaleHostEventListener listener{{}};
    ScaleHost host(&listener);
    host.setKey(3);
    EXPECT_EQ(host.key(), 3);
}

} // namespace
