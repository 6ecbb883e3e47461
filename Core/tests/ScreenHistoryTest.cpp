/*
 * Checks how a history of screens shrinks, with a new history in each test so that none depends on
 * another. The tests fill it through push, take entries off with back, pop or clear, and read what
 * is left through entries.
 */
#include "ScreenHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<ScreenType> contents(const ScreenHistory& history)
{
    return {history.entries().begin(), history.entries().end()};
}

TEST(ScreenHistoryTest, BackDropsTheShownScreenAndReturnsTheOneBelow)
{
    ScreenHistory history;
    ASSERT_TRUE(history.push(SCREEN_MAIN_MENU));
    ASSERT_TRUE(history.push(SCREEN_GUIDE));
    ASSERT_TRUE(history.push(SCREEN_HELP));

    // Two entries go, not one: from main menu, guide and help, back removes help and also the
    // guide it returns, so only the main menu is left.
    EXPECT_EQ(history.back(), SCREEN_GUIDE);
    EXPECT_EQ(contents(history), std::vector<ScreenType>{SCREEN_MAIN_MENU});
}

TEST(ScreenHistoryTest, BackWithOneOrNoEntryGivesNoneAndEmptiesTheHistory)
{
    ScreenHistory history;
    EXPECT_EQ(history.back(), SCREEN_NONE);
    EXPECT_EQ(history.pop(), SCREEN_NONE);

    ASSERT_TRUE(history.push(SCREEN_MAIN_MENU));
    // With a single entry there is no screen below to return, yet that entry is still removed.
    EXPECT_EQ(history.back(), SCREEN_NONE);
    EXPECT_TRUE(history.entries().empty());
    EXPECT_EQ(history.back(), SCREEN_NONE);
}

TEST(ScreenHistoryTest, PopAndClear)
{
    ScreenHistory history;
    ASSERT_TRUE(history.push(SCREEN_SPLASH));
    ASSERT_TRUE(history.push(SCREEN_SETTINGS));
    EXPECT_EQ(history.pop(), SCREEN_SETTINGS);
    history.clear();
    EXPECT_TRUE(history.entries().empty());
}

} // namespace
