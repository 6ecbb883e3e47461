/*
 * Checks how ScreenManager makes, keeps and deletes screens, using a plain screen in place of the
 * real ones. getScreen calls the constructor table's function at the first request for a type and
 * returns the kept object after that, but only once create() has made the slots. The tests follow
 * lifetimes through a counter that PlainScreen raises and lowers. The table is static and outlives
 * each manager, so the fixture must put back what it replaces.
 */
#include "ScreenManager.h"

#include "Layout.h"
#include "Screen.h"
#include "Utils.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Shows a deletion without touching the deleted object.
int liveScreens = 0;
// The result of PlainScreen::create(); false makes a screen fail after it has been constructed.
bool createSucceeds = true;

class PlainScreen : public Screen {
public:
    PlainScreen() : Screen("PlainScreen") { ++liveScreens; }
    ~PlainScreen() override { --liveScreens; }
    bool create() override { return createSucceeds; }

private:
    Layout* createLayout(OrientationType) override { return nullptr; }
};

Screen* makePlain()
{
    return new PlainScreen();
}

// Puts the test's constructor in the table for every screen type, and the old rows back after.
struct ScreenManagerFixture : ::testing::Test {
    void SetUp() override
    {
        liveScreens = 0;
        createSucceeds = true;
        // setConstructor returns the entry it replaces, and TearDown writes that back.
        for (int t = 0; t < ScreenManager::count; ++t)
            saved[t] = ScreenManager::setConstructor(static_cast<ScreenType>(t), makePlain);
    }
    void TearDown() override
    {
        for (int t = 0; t < ScreenManager::count; ++t)
            ScreenManager::setConstructor(static_cast<ScreenType>(t), saved[t]);
    }
    std::array<ScreenManager::Constructor, ScreenManager::count> saved{};
};

TEST_F(ScreenManagerFixture, MakesEachScreenOnceAndKeepsIt)
{
    ScreenManager manager;
    EXPECT_EQ(manager.getScreen(SCREEN_HELP), nullptr); // no slots before create
    ASSERT_TRUE(manager.create());
    // A second create() is refused.
    EXPECT_FALSE(manager.create());
    Screen* help = manager.getScreen(SCREEN_HELP);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->screenType, SCREEN_HELP);
    EXPECT_TRUE(help->fCreated);
    EXPECT_EQ(manager.getScreen(SCREEN_HELP), help);
    EXPECT_EQ(liveScreens, 1);
    // Every table entry is filled here, so null means that the type itself was turned away. The
    // unchanged count shows that nothing was constructed for it.
    for (int type : {int{SCREEN_NONE}, -1, 40})
        EXPECT_EQ(manager.getScreen(static_cast<ScreenType>(type)), nullptr);
    EXPECT_EQ(liveScreens, 1);

    EXPECT_TRUE(manager.freeScreen(SCREEN_HELP));
    EXPECT_EQ(liveScreens, 0);
    // Freeing an empty slot succeeds; false is the answer for a type that has no slot.
    EXPECT_TRUE(manager.freeScreen(SCREEN_GUIDE)); // never made
    EXPECT_FALSE(manager.freeScreen(SCREEN_NONE));
    ASSERT_NE(manager.getScreen(SCREEN_GUIDE), nullptr);
    ASSERT_NE(manager.getScreen(SCREEN_SETTINGS), nullptr);
}

TEST_F(ScreenManagerFixture, DestructionDeletesEveryScreen)
{
    {
        // The inner block ends the manager's life before the count is read again.
        ScreenManager manager;
        ASSERT_TRUE(manager.create());
        for (int t = 0; t < ScreenManager::count; ++t)
            ASSERT_NE(manager.getScreen(static_cast<ScreenType>(t)), nullptr);
        EXPECT_EQ(liveScreens, ScreenManager::count);
    }
    EXPECT_EQ(liveScreens, 0);
}

TEST_F(ScreenManagerFixture, AScreenThatFailsToCreateIsDeletedAndRetried)
{
    ScreenManager manager;
    ASSERT_TRUE(manager.create());
    createSucceeds = false;
    EXPECT_EQ(manager.getScreen(SCREEN_SPLASH), nullptr);
    // The failed screen is gone and its slot is still empty, so the next request constructs a new
    // one.
    EXPECT_EQ(liveScreens, 0);
    createSucceeds = true;
    EXPECT_NE(manager.getScreen(SCREEN_SPLASH), nullptr);

    ScreenManager::setConstructor(SCREEN_STREAMING, nullptr);
    EXPECT_EQ(manager.getScreen(SCREEN_STREAMING), nullptr);
}

TEST_F(ScreenManagerFixture, TheLimitDeletesTheScreenShownLongestAgo)
{
    ScreenManager manager(2);
    ASSERT_TRUE(manager.create());
    Screen* first = manager.getScreen(SCREEN_GUIDE);
    // Set by hand because no screen is shown here. The guide has 100 and the help 200, so the
    // third request deletes the guide and two screens remain.
    first->updatedTime = 100;
    Screen* second = manager.getScreen(SCREEN_HELP);
    second->updatedTime = 200;
    // From here on first points to a deleted screen and must not be used.
    Screen* third = manager.getScreen(SCREEN_SETTINGS);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(liveScreens, 2);
    EXPECT_EQ(manager.getScreen(SCREEN_HELP), second);
    EXPECT_EQ(manager.getScreen(SCREEN_SETTINGS), third);
    // The guide was deleted: asking again makes a new one (and the limit then takes the help).
    third->updatedTime = 300;
    EXPECT_NE(manager.getScreen(SCREEN_GUIDE), nullptr);
    EXPECT_EQ(liveScreens, 2);
}

} // namespace
