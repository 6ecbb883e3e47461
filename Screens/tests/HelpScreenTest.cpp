#include "ScreenFixture.h"

#include "Button.h"
#include "HelpScreen.h"
#include "ScreenManager.h"
#include "Scrollable.h"
#include "TextBox.h"

namespace {

// The help text per device: which guide paragraph, whether the full-screen one is there, and
// the ids at the end, each paragraph closed by a blank line.
TEST(HelpText, ComposedForTheDevice)
{
    struct Case {
        const char* device;
        bool fullScreen;
        const char* cid;
        size_t guideLength; // characters of the first paragraph
        const char* opening;
    };
    const Case cases[] = {
        {"VOGU100", true, "C-77", 444, "WATCH TV ON YOUR PHONE\nScroll up/down using the navigation keys"},
        {"VOGU100", false, "", 444, "WATCH TV ON YOUR PHONE\nScroll up/down using the navigation keys"},
        {"Zorvetta Simulated Phone", true, "C-77", 330, "WATCH TV ON YOUR PHONE\nScroll up/down for channel options"},
        {"", false, "", 330, "WATCH TV ON YOUR PHONE\nScroll up/down for channel options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.fullScreen ? " full screen" : ""));
        std::string text = HelpScreen::composeHelpText(c.device, c.fullScreen, "winmo-zv1.5-00511", c.cid);
        EXPECT_EQ(text.rfind(c.opening, 0), 0u);
        // "WATCH TV ON YOUR PHONE\n...": the VOGU100 text has a blank line of its own inside.
        size_t guideEnd = text.find("\n\n" + std::string(c.fullScreen ? "FULL SCREEN" : "VOLUME CONTROL"));
        ASSERT_NE(guideEnd, std::string::npos);
        EXPECT_EQ(guideEnd, c.guideLength);
        EXPECT_EQ(text.find("FULL SCREEN\nWhile watching video, select \"Full Screen\" from the Options menu.") !=
                      std::string::npos,
                  c.fullScreen);
        EXPECT_NE(text.find("\n\nVOLUME CONTROL\nAdjust the volume by using the left/right keys.  Select "
                            "\"Mute\"/\"Unmute\" from the Options menu to toggle sound.\n\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Release ID: winmo-zv1.5-00511\n\nCustomer ID: " + std::string(c.cid) + "\n\n"),
                  std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    }
}

struct Help : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        saved = ScreenManager::setConstructor(SCREEN_STREAMING, ProbeStreamingScreen::make);
        ProbeStreamingScreen::urls().clear();
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        ScreenManager::setConstructor(SCREEN_STREAMING, saved);
    }
    ScreenManager::Constructor saved = nullptr;
};

TEST_F(Help, EveryLayoutShowsTheTextOfThisRun)
{
    start(240, 320, {{"CID", "C-42"}});
    show(SCREEN_HELP);
    auto* help = screenAs<HelpScreen>();
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help->getHelpText().find("Customer ID: C-42\n\n"), std::string::npos);
    for (OrientationType o : {ORIENTATION_PORTRAIT, ORIENTATION_SQUARE, ORIENTATION_LANDSCAPE, ORIENTATION_SQUARE_320}) {
        ASSERT_TRUE(screen()->selectLayout(o));
        ASSERT_NE(control<TextBox>("text"), nullptr);
        EXPECT_EQ(control<TextBox>("text")->getText(), help->getHelpText());
        EXPECT_EQ(control<Scrollable>("scroller")->getVStep(), 20);
        EXPECT_EQ(control<TextBox>("label")->getText(), "Play Welcome Movie");
    }
}

// The button plays the welcome clip 50 ms after select (while focused) or a tap; before the
// guide knows its address the clip has an empty one.
TEST_F(Help, ThePlayButtonSwitchesToTheWelcomeClip)
{
    start();
    show(SCREEN_HELP);
    auto* button = control<Button>("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(screen()->getFocus(), button);
    plat::injectKeyPress(plat::VK_RETURN);
    settle(40);
    EXPECT_TRUE(ProbeStreamingScreen::urls().empty()) << "not before 50 ms";
    settle(20);
    ASSERT_EQ(ProbeStreamingScreen::urls().size(), 1u);
    EXPECT_EQ(ProbeStreamingScreen::urls()[0], "");
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);

    show(SCREEN_HELP);
    screen()->setFocus(nullptr);
    tap(button->getX() + button->getWidth(), button->getY()); // the very edge counts
    EXPECT_EQ(ProbeStreamingScreen::urls().size(), 2u);
}

} // namespace
