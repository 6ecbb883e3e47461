#include "ScreenFlowFixture.h"

#include "GuideView.h"
#include "GuideViewHandler.h"
#include "ListBox.h"

#include <optional>

namespace {

constexpr intptr_t repeat = intptr_t{1} << 30;

// The guide screen at the root line-up, reached from the main menu's first bookmark.
struct GuideKeys : ScreenFlowFixture {
    void SetUp() override
    {
        ScreenFlowFixture::SetUp();
        startService();
        start(240, 320, {{"FTR", "0"}});
        show(SCREEN_SPLASH);
        ASSERT_TRUE(waitFor([this] { return Utils::getCurrentScreen() == SCREEN_MAIN_MENU && screen(); }));
        auto* list = control<ListBox>("list");
        ASSERT_TRUE(waitFor([list] { return list && list->getItems() > 0; }));
        press(plat::VK_RETURN);
        ASSERT_TRUE(waitFor([this] { return Utils::getCurrentScreen() == SCREEN_GUIDE && screen(); }));
        view = control<GuideView>("view");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitFor([] {
            GuideLineup* root = Guide::getLineup(Guide::getLineupId(), -1);
            return root && Guide::getJumpChannelId() == -1;
        }));
        settle(100);
    }
    bool offer(KeloEvent type, std::vector<intptr_t> params = {})
    {
        Event event(type);
        for (intptr_t p : params)
            event.addParam(p);
        return view->getEventHandler()->handleEvent(&event);
    }
    int position() const
    {
        GuideLineupView* v = Guide::getLineupView(Guide::getLineupId());
        return v ? v->topIndex + v->selectedRow : -1;
    }
    GuideView* view = nullptr;
};

// Each event as the guide view's handler takes it: consumed or not, and how far the selection
// moves. A repeat counts only while its key is still down.
TEST_F(GuideKeys, KeysDigitsAndTaps)
{
    struct Case {
        const char* name;
        std::function<void(GuideKeys&)> before; // the key's state when the event comes
        KeloEvent event;
        std::vector<intptr_t> params;
        bool consumed;
        std::optional<bool> moves; // none: either
    };
    const Case cases[] = {
        {"first down", nullptr, EVENT_DOWN_PRESSED, {plat::VK_DOWN, 0}, true, true},
        {"repeat while down", [](GuideKeys& g) { plat::injectKey(plat::VK_DOWN, true); g.settle(); },
         EVENT_DOWN_PRESSED, {plat::VK_DOWN, repeat}, true, true},
        {"repeat queued after the release", [](GuideKeys& g) { plat::injectKey(plat::VK_DOWN, false); g.settle(); },
         EVENT_DOWN_PRESSED, {plat::VK_DOWN, repeat}, false, false},
        {"first up", nullptr, EVENT_UP_PRESSED, {plat::VK_UP, 0}, true, true},
        {"a digit", nullptr, EVENT_KEY_PRESSED, {'5', 0}, true, std::nullopt},
        {"a letter", nullptr, EVENT_KEY_PRESSED, {'A', 0}, false, false},
        {"a tap on the video window", nullptr, EVENT_TAP, {100, 150, 256}, true, false},
        {"a key release", nullptr, EVENT_KEY_RELEASED, {'5', 0}, true, false},
        {"an event it does not take", nullptr, EVENT_PROGRESS, {50}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before(*this);
        int from = position();
        EXPECT_EQ(offer(c.event, c.params), c.consumed);
        if (c.moves) {
            EXPECT_EQ(position() != from, *c.moves);
        }
    }
    EXPECT_EQ(view->getTypedNumber(), 5);
}

// One second after the last arrow release, with the user idle, the guide goes to the cache; an
// arrow pressed within that second puts it off.
TEST_F(GuideKeys, TheGuideIsCachedASecondAfterTheLastArrow)
{
    Guide::setCache(true);
    press(plat::VK_DOWN);
    settle(900);
    EXPECT_TRUE(Guide::isCacheDirty());
    press(plat::VK_DOWN); // 60 ms of it pass in the press
    settle(900);
    EXPECT_TRUE(Guide::isCacheDirty()) << "put off by the second arrow";
    settle(100);
    EXPECT_FALSE(Guide::isCacheDirty());
}

TEST_F(GuideKeys, BackAtTheRootLineupOpensTheMainMenu)
{
    keepFrame("guide-root");
    press(plat::VK_F1); // Back
    EXPECT_TRUE(waitFor([] { return Utils::getCurrentScreen() == SCREEN_MAIN_MENU; }));
}

} // namespace
