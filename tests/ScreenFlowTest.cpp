#include "ScreenFlowFixture.h"

#include "CylonProgressBar.h"
#include "ListBox.h"
#include "MainMenuScreen.h"
#include "SplashScreen.h"

namespace {

struct Flow : ScreenFlowFixture {
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }
};

TEST_F(Flow, FirstRunWarnsSignsUpAsksAndPlaysTheWelcomeClip)
{
    startService();
    start(240, 320, {{"FTR", "1"}});
    show(SCREEN_DATA_WARNING);
    ASSERT_TRUE(onScreen(SCREEN_DATA_WARNING));
    keepFrame("first-run-1-data-warning");

    press(plat::VK_F2); // Continue
    ASSERT_TRUE(onScreen(SCREEN_SPLASH));
    EXPECT_NE(control<CylonProgressBar>("progress"), nullptr);
    keepFrame("first-run-2-splash");

    ASSERT_TRUE(waitFor([] { return !ProbeStreamingScreen::urls().empty(); }));
    EXPECT_EQ(ProbeStreamingScreen::urls().front(), "rtsp://127.0.0.1:8554/clips/welcome.3gp");
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);
    std::vector<std::string> sent = requests();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"startSessionRequest", "authorizationRequest", "newAccountRequest"}));
    EXPECT_EQ(count("upgradeServiceRequest"), 1u);
    EXPECT_EQ(count("breakTimerConfigRequest"), 1u);
    for (const auto& b : boxes.records())
        ADD_FAILURE() << b.caption << ": " << b.text;
}

} // namespace
