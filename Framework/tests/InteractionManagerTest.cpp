// Interactive events: which event runs now, and when a schedule may be asked for.
#include "InteractionManager.h"
#include "Utils.h"
#include "plat/Clock.h"

#include <gtest/gtest.h>

namespace {

// Passes the platform clock on to Utils, so that moving the virtual clock moves both sources of
// time together.
int epochNow() { return static_cast<int>(plat::epochSeconds()); }

// Returns a raw pointer; the tests hand it to addEvent and do not delete it themselves.
ScheduledEvent* event(int start, int duration, int kind)
{
    auto* e = new ScheduledEvent();
    e->startTime = start;
    e->duration = duration;
    e->kind = kind;
    return e;
}

} // namespace

class InteractionManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::useClock(&clock);
        Utils::setEpoch(epochNow);
        ASSERT_TRUE(InteractionManager::init());
        // A second init is refused while the first instance exists.
        EXPECT_FALSE(InteractionManager::init());
    }
    void TearDown() override
    {
        InteractionManager::cleanup();
        // Both hooks are taken out again, since the clock is a member of the fixture and would be
        // left dangling.
        Utils::setEpoch(nullptr);
        plat::useClock(nullptr);
    }
    plat::VirtualClock clock{1'800'000'000};
};

TEST_F(InteractionManagerTest, TheEarlierOfTwoOverlappingEventsRunsNow)
{
    const int now = epochNow();
    // The first two events cover now: one runs from now - 10 to now + 90, the other from now - 50
    // to now + 50. The later one is added first, so the order of adding cannot produce the
    // expected result.
    auto* events = new ChannelEvents();
    events->channelId = 7;
    events->checkBackTime = now + 600;
    EXPECT_FALSE(events->addEvent(nullptr));
    events->addEvent(event(now - 10, 100, ScheduledEvent::KIND_FEATURE_BANNER));
    events->addEvent(event(now - 50, 100, ScheduledEvent::KIND_CALL_TO_ACTION));
    events->addEvent(event(now + 500, 100, ScheduledEvent::KIND_OTHER));
    ASSERT_TRUE(InteractionManager::getInstance()->setChannelEvents(events));
    ScheduledEvent* running = InteractionManager::getScheduledEvent(7);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->kind, ScheduledEvent::KIND_CALL_TO_ACTION);
    EXPECT_EQ(events->events.front()->startTime, now - 50); // kept in start order
    // Past both: nothing runs, and the schedule is not asked for before its check-back time.
    clock.setEpochSeconds(now + 200);
    // At now + 200 the first two are over and the third starts at now + 500; the check-back time,
    // now + 600, is still ahead.
    EXPECT_EQ(InteractionManager::getScheduledEvent(7), nullptr);
    EXPECT_FALSE(InteractionManager::getInstance()->isRequestPending());
}

TEST_F(InteractionManagerTest, SchedulesAreReplacedAndForgottenByChannel)
{
    InteractionManager* manager = InteractionManager::getInstance();
    EXPECT_FALSE(manager->setChannelEvents(nullptr));
    // Two schedules for the same channel, with one event and then two. A size of 2 below shows
    // replacement; merging would give 3.
    for (int n : {1, 2}) {
        auto* events = new ChannelEvents();
        events->channelId = 3;
        for (int i = 0; i < n; ++i)
            events->addEvent(event(epochNow(), 60, ScheduledEvent::KIND_OTHER));
        manager->setChannelEvents(events);
    }
    ASSERT_NE(manager->findChannelEvents(3), nullptr);
    EXPECT_EQ(manager->findChannelEvents(3)->events.size(), 2u);
    manager->clearChannel(3);
    EXPECT_EQ(manager->findChannelEvents(3), nullptr);
    // Without a service client the request is refused, and none is asked for again in the run.
    EXPECT_EQ(InteractionManager::getScheduledEvent(3), nullptr);
    // Looking up a channel without a schedule asks for one itself, and the request stays marked as
    // pending although it was refused.
    EXPECT_TRUE(manager->isRequestPending());
    EXPECT_FALSE(manager->requestInteractions(4));
}
