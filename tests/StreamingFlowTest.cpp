// The streaming screen against the test service with the real media engine, headless: the first
// run's welcome clip, a channel chosen in the guide, a change of channel in the mini guide.
#include "ScreenFlowFixture.h"

#include "ActivityZone.h"
#include "GuideChannel.h"
#include "GuideLineup.h"
#include "GuideView.h"
#include "ListBox.h"
#include "MediaServer.h"
#include "Player.h"
#include "PlayerEngine.h"
#include "Softkey.h"
#include "StreamingScreen.h"
#include "StreamingScreenLayout.h"

#include "plat/MediaPlayer.h"
#include "plat/Png.h"

#include <set>

namespace {

struct StreamingFlow : ScreenFlowFixture {
    void SetUp() override
    {
        ScreenFlowFixture::SetUp();
        ScreenManager::setConstructor(SCREEN_STREAMING, StreamingScreen::make); // the real one, not the probe
    }
    void TearDown() override
    {
        ScreenFlowFixture::TearDown();
        (void)plat::selectMediaEngine(plat::MediaEngine::Simulated);
    }
    void startServiceWithMedia()
    {
        kelosvc::Options options;
        options.fixtures = fixtures;
        options.keepAliveSeconds = 1;
        options.mediaDir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media";
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        host = service->hostAndPort();
    }
    void startClient(const std::map<std::string, std::string>& settings)
    {
        start(240, 320, settings);
        std::string why;
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Real, &why)) << why;
    }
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
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }
    StreamingScreenLayout* video() const { return dynamic_cast<StreamingScreenLayout*>(layout()); }
    static std::string playing()
    {
        PlayerEngine* engine = PlayerEngine::instance();
        return engine ? engine->getCurrentAddress() : std::string();
    }
    // Waits until the stream has buffered and drawn some pictures more.
    bool picturesFlow()
    {
        PlayerEngine* engine = PlayerEngine::instance();
        if (!engine || !engine->mediaPlayer())
            return false;
        if (!waitReal([engine] { return engine->isPlayedOk(); }))
            return false;
        const uint64_t before = engine->mediaPlayer()->framesDrawn();
        return waitReal([engine, before] { return engine->mediaPlayer()->framesDrawn() >= before + 5; });
    }
    // The colour bars: many colours, little black, in the video rectangle of the frame.
    static void expectTestPattern(const plat::Surface& frame, plat::WindowRect area)
    {
        std::set<uint32_t> colours;
        size_t lit = 0, all = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.height); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, frame.width); ++x, ++all) {
                const uint32_t pixel = frame.row(y)[x] & 0xFFFFFFu;
                colours.insert(pixel & 0xF0F0F0u);
                lit += pixel != 0;
            }
        EXPECT_GE(colours.size(), 6u) << "the colour bars";
        EXPECT_GT(static_cast<double>(lit) / static_cast<double>(std::max<size_t>(all, 1)), 0.6) << "not black";
    }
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
    startClient({{"FTR", "1"}});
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
    startClient({{"FTR", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitReal([this] { return onScreen(SCREEN_STREAMING); }));
    stop();
    service->reset();

    startClient({{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}});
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
    expectTestPattern(frame, videoAboveZone());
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
