/*
 * Checks that a post calls the observers of its name at once, in the order they were added, and
 * that an observation lasts as long as its token. Several tests change the observers from inside a
 * callback, where the outcome depends on which observer runs first. The recorder callbacks append
 * their tags to the shared call list, which the assertions compare as a whole.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zem {
namespace {

struct NotificationCenterTest : testing::Test {
    NotificationCenter center;
    std::vector<std::string> calls;

    NotificationCenter::Callback recorder(std::string tag) {
        return [this, tag](const Notification&) { calls.push_back(tag); };
    }
};

TEST_F(NotificationCenterTest, DeliversNameObjectAndUserInfoToObserversOfThatNameInOrder) {
    int object = 0;
    std::vector<Notification> seen;
    auto first = center.addObserver("A", [&](const Notification& n) { seen.push_back(n); });
    auto second = center.addObserver("A", recorder("second"));
    auto other = center.addObserver("B", recorder("other"));

    center.post("A", &object, UserInfo{{"trackNumber", 3}, {"parameterID", 61}});
    // Added once post() has returned; finding it behind "second" shows that delivery is not
    // deferred.
    calls.push_back("after");

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "A");
    EXPECT_EQ(seen[0].object, &object);
    EXPECT_EQ(seen[0].userInfo.integer("trackNumber"), 3);
    EXPECT_EQ(seen[0].userInfo.integer("parameterID"), 61);
    EXPECT_EQ(seen[0].userInfo.size(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "after"})); // at once, B untouched

    center.post("A");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].object, nullptr);
    EXPECT_TRUE(seen[1].userInfo.empty());
}

TEST_F(NotificationCenterTest, DestroyingResettingOrOverwritingATokenRemovesItsObservation) {
    {
        auto scoped = center.addObserver("A", recorder("scoped"));
        EXPECT_EQ(center.observerCount("A"), 1u);
    }
    auto reset = center.addObserver("A", recorder("reset"));
    reset.reset();
    EXPECT_FALSE(reset);
    auto overwritten = center.addObserver("A", recorder("overwritten"));
    // The new observation is added first, then the assignment drops the one the token held, so
    // "overwritten" must not be called.
    overwritten = center.addObserver("A", recorder("replacement"));
    ObserverToken moved = std::move(overwritten); // the observation moves with its token

    center.post("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"replacement"}));
    EXPECT_EQ(center.observerCount("A"), 1u);
}

TEST_F(NotificationCenterTest, ObservationRemovedDuringAPostIsNotCalledLaterInIt) {
    // Declared ahead of the remover, whose callback captures it by reference, but filled after it,
    // so the remover runs first and the victim's turn is still to come.
    ObserverToken victim;
    auto remover = center.addObserver("A", [&](const Notification&) {
        calls.push_back("remover");
        victim.reset(); // a page disposed by an earlier observer
    });
    victim = center.addObserver("A", recorder("victim"));
    auto last = center.addObserver("A", recorder("last"));

    center.post("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "last"}));
}

TEST_F(NotificationCenterTest, ObservationAddedDuringAPostWaitsForTheNextPost) {
    ObserverToken added;
    auto adder = center.addObserver("A", [&](const Notification&) {
        // Without this check the second post would replace the token, and so remove the waiting
        // observation before its turn came.
        if (!added) added = center.addObserver("A", recorder("added"));
    });
    center.post("A");
    EXPECT_TRUE(calls.empty());
    center.post("A");
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfOrPostAgainFromItsCallback) {
    ObserverToken self;
    std::string captured = "kept alive while running";
    self = center.addObserver("A", [&, captured](const Notification&) {
        // Removes the observation whose callback is running. The captured string is read
        // afterwards, so the callback must stay alive until it returns.
        self.reset();
        calls.push_back(captured); // the callback's own state outlives its removal
        center.post("B");
    });
    auto nested = center.addObserver("B", recorder("B"));

    center.post("A");
    // No observer of "A" is left, so this second post adds nothing to the calls.
    center.post("A");
    EXPECT_EQ(calls, (std::vector<std::string>{captured, "B"}));
}

TEST(NotificationCenterLifetime, TokenOutlivingItsCenterIsHarmless) {
    ObserverToken token;
    {
        NotificationCenter center;
        // The token is declared outside the block, so the center is destroyed while the token
        // still refers to it.
        token = center.addObserver("A", [](const Notification&) {});
    }
    token.reset();
    EXPECT_FALSE(token);
}

TEST(UserInfoTest, KeysHoldOneIntegerOrIndexPath) {
    UserInfo info;
    // Setting "count" again replaces the 1 with 2, which leaves two keys, not three.
    info.set("FIDDUIIndexPath", IndexPath{4, 0}).set("count", 1).set("count", 2);

    EXPECT_EQ(info.indexPath("FIDDUIIndexPath"), (IndexPath{4, 0}));
    EXPECT_EQ(info.integer("count"), 2);
    EXPECT_EQ(info.integer("FIDDUIIndexPath"), std::nullopt); // the other kind
    EXPECT_EQ(info.indexPath("count"), std::nullopt);
    EXPECT_EQ(info.integer("missing"), std::nullopt);
    EXPECT_TRUE(info.contains("count"));
    EXPECT_EQ(info.size(), 2u);
    EXPECT_EQ(UserInfo({{"a", 1}}), UserInfo().set("a", 1));
}

} // namespace
} // namespace zem
