// One picture per screen and display size, with the soft-key pop-up open where the screen has
// one, written to screen-sheet/<screen>-<size>.png in the build tree.
#include "ScreenFlowFixture.h"

#include "Guide.h"
#include "ListBox.h"

namespace {

struct Size {
    int width;
    int height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

struct ScreenSheet : ScreenFlowFixture {
    static std::string sheetPath(const std::string& name)
    {
        std::filesystem::path dir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "screen-sheet";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
    void picture(const std::string& screenName, const Size& size, bool withMenu)
    {
        if (withMenu)
            plat::injectKeyPress(plat::VK_F2);
        settle(100);
        EXPECT_EQ(plat::writeFrame(sheetPath(screenName + "-" + size.name())), "");
        if (withMenu)
            press(plat::VK_ESCAPE);
    }
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }

    // Cinema One offered, bought, listed and offered for cancellation.
    void pictureThePremiumScreens(const Size& size)
    {
        // Package maps are not cached: a warm start has them once the line-up is refreshed.
        ASSERT_TRUE(waitFor([] { return Guide::getLineup(30, 0) && Guide::getChannelPackageMap(30, 301); }));
        Guide::setCurrentChannel(Guide::getLineup(30, 0)->getChannelById(301), true);
        show(SCREEN_PREMIUM_PURCHASE);
        picture("premium-purchase", size, false);
        press(plat::VK_RETURN); // Subscribe
        ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_CONFIRM); }));
        picture("premium-purchase-confirm", size, false);
        show(SCREEN_PREMIUM_CONTENT_SUB);
        auto* rows = control<ListBox>("list");
        ASSERT_TRUE(waitFor([rows] { return rows && rows->getItems() > 0; }));
        picture("premium-content-sub", size, true);
        press(plat::VK_RETURN); // the package's row
        ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_UNSUB); }));
        picture("premium-purchase-unsub", size, false);
    }
};

TEST_F(ScreenSheet, EveryScreenAtEverySize)
{
    startService();
    for (Size size : {Size{240, 320}, Size{240, 240}, Size{320, 240}, Size{320, 320}}) {
        SCOPED_TRACE(size.name());
        start(size.width, size.height, {{"FTR", "0"}});
        fault("slow 400"); // the splash stays up for its picture
        show(SCREEN_SPLASH);
        picture("splash", size, false);
        ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_MAIN_MENU); }));
        auto* list = control<ListBox>("list");
        ASSERT_TRUE(waitFor([list] { return list && list->getItems() > 0; }));
        picture("main-menu", size, true);
        press(plat::VK_RETURN); // the first bookmark
        ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_GUIDE); }));
        settle(1500);
        picture("guide", size, true);
        show(SCREEN_HELP);
        picture("help", size, true);
        show(SCREEN_SETTINGS);
        picture("settings", size, false);
        show(SCREEN_DATA_WARNING);
        picture("data-warning", size, false);
        pictureThePremiumScreens(size);
        stop();
        service->reset();
    }
}

} // namespace
