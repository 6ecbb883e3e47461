// The streaming screen against the test service with the real media engine, headless: the first
// run's welcome clip, a channel chosen in the guide, a change of channel in the mini guide.
#include "EndToEndFixture.h"

#include "ActivityZone.h"
#include "GuideChannel.h"
#include "GuideLineup.h"
#include "Player.h"
#include "Softkey.h"
#include "StreamingScreenLayout.h"

namespace {

struct StreamingFlow : EndToEndFixture {
    // The root line-up's rows carry no programmes, so the grid never asks for their details: the
    // selected channel's address is fetched with a detail request of its line-up.
    bool fetchAddress(GuideView& view)
    {
        GuideChannel* selected = view.getSelectedChannel();
        GuideLineup* shown = Guide::getLineup(Guide::getLineupId(), -1);
        if (!selected || !shown)
            return false;
        if (selected->url.empty() && !shown->getChannelLineupDetail(selected->id))
            return false;
        (void)KeloService::sendLogs(); // false when the request went out by itself
        return waitReal([&view] { return view.getSelectedChannel() && !view.getSelectedChannel()->url.empty(); });
    }
    StreamingScreenLayout* video() const { return dynamic_cast<StreamingScreenLayout*>(layout()); }
    // The part of the video window that the zone's window does not cover, in display coordinates.
    plat::WindowRect videoAboveZone() const
    {
        plat::WindowRect videoRect = plat::windowRect(PlayerEngine::instance()->getVideoWindow());
        const plat::WindowRect zoneRect = plat::windowRect(video()->getActivityZone()->getWindow());
        videoRect.bottom = std::min(videoRect.bottom, zoneRect.top);
        return videoRect;
    }
};

TEST_F(StreamingFlow, TheFirstRunsWelcomeClipPlaysToItsEndThenTheMainMenu)
{
    startServiceWithMedia();
    fault("times 20 nopart upgradeServiceRequest"); // no question on the first run
    startClient(displaySizes[0], {{"FTR", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_STREAMING) && !playing().empty(); }));
    EXPECT_EQ(playing(), service->media()->clipsBase() + "/clips/welcome.ogv") << "the clip as it stands";
    EXPECT_EQ(screen()->softkey->getLeftItems().front()->label, "Done");
    ASSERT_TRUE(picturesFlow());
    keepFrame("streaming-real-welcome");
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_MAIN_MENU); })) << "the end of the clip";
    for (const auto& b : boxes.records())
        ADD_FAILURE() << b.caption << ": " << b.text;
}

TEST_F(StreamingFlow, AChannelChosenInTheGuidePlaysAndTheMiniGuideChangesIt)
{
    startServiceWithMedia();
    fault("times 20 nopart upgradeServiceRequest");
    startClient(displaySizes[0], {{"FTR", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_STREAMING); }));
    stop();
    service->reset();

    startClient(displaySizes[0], {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_MAIN_MENU); }));
    auto* list = control<ListBox>("list");
    ASSERT_TRUE(waitReal([list] { return list && list->getItems() == 4; }));
    press(plat::VK_DOWN); // "News & Sport"
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_GUIDE); }));
    ASSERT_TRUE(waitReal([] { return Guide::getLineup(10, -1) != nullptr && Guide::getJumpChannelId() == -1; }));
    // The bookmark selects its folder in the root line-up; the live channel below the folders is
    // chosen once its address arrived.
    auto* guideView = control<GuideView>("view");
    ASSERT_NE(guideView, nullptr);
    ASSERT_TRUE(waitReal([guideView] { return guideView->getSelectedChannel() != nullptr; }));
    for (int row = 0; row < 4; ++row)
        press(plat::VK_DOWN);
    ASSERT_NE(guideView->getSelectedChannel(), nullptr);
    ASSERT_EQ(guideView->getSelectedChannel()->name, "Zorvetta News");
    ASSERT_TRUE(fetchAddress(*guideView));
    settle(1500);
    keepFrame("streaming-real-1-guide");

    press(plat::VK_RETURN); // plays the selected channel
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_STREAMING); }));
    ASSERT_TRUE(waitReal([] { return !playing().empty(); }));
    const std::string first = playing();
    EXPECT_NE(first.find(service->media()->liveBase() + "/live/"), std::string::npos) << first;
    EXPECT_NE(first.find("-240?vid=" + setting("VID")), std::string::npos) << first;
    ASSERT_TRUE(picturesFlow());
    settle(100);
    plat::Surface frame = plat::composeFrame();
    EXPECT_TRUE(testPattern(frame, videoAboveZone())) << "the colour bars";
    const plat::WindowRect zoneRect = plat::windowRect(video()->getActivityZone()->getWindow());
    EXPECT_TRUE(plat::isWindowVisible(video()->getActivityZone()->getWindow())) << "the zone over the video";
    EXPECT_EQ(zoneRect.top, plat::windowRect(window).top + 179);
    EXPECT_EQ(plat::writePngFile(framePath("streaming-real-2-channel"), frame), ""); // docs/streaming.png

    // The mini guide: up opens it on the playing channel, down moves to the next, select tunes it.
    press(plat::VK_UP);
    ASSERT_TRUE(video()->getActivityZone()->getMiniguideActive());
    settle(200);
    keepFrame("streaming-real-3-mini-guide");
    press(plat::VK_DOWN);   // the "News & Sport" folder, after the last row
    press(plat::VK_RETURN); // opens it in the mini guide
    ASSERT_EQ(Guide::getLineupId(), 10);
    press(plat::VK_DOWN);   // past the channel playing, to "Weather Now"
    GuideView* mini = video()->getMiniGuide();
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(fetchAddress(*mini));
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitReal([first] { return !playing().empty() && playing() != first; }));
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);
    EXPECT_FALSE(video()->getActivityZone()->getMiniguideActive()) << "the new stream closed it";
    ASSERT_TRUE(picturesFlow());
    keepFrame("streaming-real-4-next-channel");

    press(plat::VK_F1); // Guide
    EXPECT_TRUE(onScreen(SCREEN_GUIDE));
    EXPECT_EQ(playing(), "") << "leaving stopped the stream";
    for (const auto& b : boxes.records())
        ADD_FAILURE() << b.caption << ": " << b.text;
}

} // namespace
