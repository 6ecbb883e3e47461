/*
 * Starts the client against the loopback service and checks the requests that arrive, the screens
 * and message boxes that appear and the addresses that are opened. The service is started before
 * the client, because startService() sets the host. Tests of a later run first go through
 * firstRun(), which signs up, stops the client and resets the service, so that their counts begin
 * at zero. Playback ends at a probe screen that records the address, and that record doubles as
 * the sign that start-up has finished. The cutting of long upgrade messages is tested on its own,
 * without client or service.
 */
#include "ScreenFlowFixture.h"

#include "CylonProgressBar.h"
#include "ListBox.h"
#include "MainMenuScreen.h"
#include "SplashScreen.h"
#include "plat/MessageBox.h"
#include "plat/Timer.h"

#include <algorithm>
#include <cctype>

namespace {

struct Flow : ScreenFlowFixture {
    // Needs a screen object as well as the matching type, so that callers can go on to use the
    // screen.
    bool onScreen(ScreenType type) const { return Utils::getCurrentScreen() == type && screen(); }

    // Keeps a frame of the next message box while it is up (its modal loop runs the timer).
    void keepBoxFrame(const std::string& name)
    {
        // The name goes through a static because the timer callback captures nothing and so cannot
        // carry it.
        boxFrame() = name;
        // Must be called before the box appears. The timer ticks every 20 ms and does nothing
        // until a box is up; it then removes itself before keeping the frame, so one box gives one
        // frame.
        ASSERT_NE(plat::setTimer(window, boxTimer, 20, [](plat::HWND w, unsigned, uintptr_t id, uint32_t) {
                      if (!plat::isMessageBoxUp())
                          return;
                      (void)plat::killTimer(w, id);
                      keepFrame(boxFrame());
                  }),
                  0u);
    }
    static std::string& boxFrame()
    {
        static std::string name;
        return name;
    }
    static constexpr uintptr_t boxTimer = 0xB0C5;
};

TEST_F(Flow, FirstRunWarnsSignsUpAsksAndPlaysTheWelcomeClip)
{
    startService();
    // FTR at 1 makes this a first run; the tests of a later run pass 0.
    start(240, 320, {{"FTR", "1"}});
    show(SCREEN_DATA_WARNING);
    ASSERT_TRUE(onScreen(SCREEN_DATA_WARNING));
    keepFrame("first-run-1-data-warning");

    press(plat::VK_F2); // Continue
    ASSERT_TRUE(onScreen(SCREEN_SPLASH));
    EXPECT_NE(control<CylonProgressBar>("progress"), nullptr);
    keepFrame("first-run-2-splash");

    ASSERT_TRUE(waitFor([] { return !ProbeStreamingScreen::urls().empty(); }));
    EXPECT_EQ(ProbeStreamingScreen::urls().front(), "http://127.0.0.1:8554/clips/welcome.ogv");
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_STREAMING);
    std::vector<std::string> sent = requests();
    // Five covers the three sign-in requests plus the upgrade and break timer ones, and makes
    // begin() + 3 valid. Only the first three are compared in order; the other two are just
    // counted, so either may come first.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
              (std::vector<std::string>{"startSessionRequest", "authorizationRequest", "newAccountRequest"}));
    EXPECT_EQ(count("upgradeServiceRequest"), 1u);
    EXPECT_EQ(count("breakTimerConfigRequest"), 1u);
    // No box belongs to a first run, so each one that appeared is reported with its text.
    for (const auto& b : boxes.records())
        ADD_FAILURE() << b.caption << ": " << b.text;
}

} // namespace

namespace {

// Signs up on a first run that ends at the welcome clip, so that the next start is a later run.
void firstRun(Flow& f)
{
    // Set before the client starts, so that it is in force by the time the upgrade request is
    // sent.
    f.fault("times 20 nopart upgradeServiceRequest"); // no question on the first run
    f.start(240, 320, {{"FTR", "1"}});
    f.show(SCREEN_SPLASH);
    ASSERT_TRUE(f.waitFor([] { return !ProbeStreamingScreen::urls().empty(); }));
    // The client is stopped before the reset, so that a late request of this run cannot show up in
    // the next one's counts.
    f.stop();
    f.service->reset();
}

TEST_F(Flow, ALaterRunSignsInWithTwoRequestsAndOpensTheMainMenu)
{
    startService();
    firstRun(*this);
    start(240, 320, {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}});
    show(SCREEN_SPLASH);
    keepFrame("later-run-1-splash");
    // Waits for the menu and the break timer request together, since the menu can be up while
    // start-up requests are still going out. The exact counts below depend on both.
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_MAIN_MENU) && count("breakTimerConfigRequest") == 1; }));
    std::vector<std::string> sent = requests();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 2),
              (std::vector<std::string>{"startSessionRequest", "authorizationRequest"}));
    EXPECT_EQ(count("newAccountRequest"), 0u);
    EXPECT_EQ(count("upgradeServiceRequest"), 1u);
    auto* list = control<ListBox>("list");
    ASSERT_NE(list, nullptr);
    // The menu appears before its rows are filled in, so the rows are waited for separately.
    ASSERT_TRUE(waitFor([list] { return list->getItems() == 4; }));
    settle(100);
    keepFrame("later-run-2-main-menu");
    EXPECT_EQ(list->getItem(0)->textBox->getText(), "Zorvetta News");
    // The one address is the first run's clip, as firstRun() does not clear the record. A second
    // entry would come from this run.
    EXPECT_TRUE(ProbeStreamingScreen::urls().size() == 1u) << "no welcome clip on a later run";
}

TEST_F(Flow, ARefusedSignInShowsTheServicesTextAndExits)
{
    startService();
    fault("exception authorizationRequest 302 Your subscription has lapsed.");
    start(240, 320, {{"FTR", "1"}});
    // The answer and the frame timer are both arranged before show(), because the box runs its own
    // modal loop once it is up.
    boxes.answer(plat::IDOK, 100);
    keepBoxFrame("refused-sign-in");
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitFor([this] { return exited; }));
    ASSERT_EQ(boxes.records().size(), 1u);
    EXPECT_EQ(boxes.records()[0].caption, "Error");
    EXPECT_NE(boxes.records()[0].text.find("Your subscription has lapsed."), std::string::npos)
        << boxes.records()[0].text;
    // A refused sign-in has to end start-up, so the upgrade question is never sent.
    EXPECT_EQ(count("upgradeServiceRequest"), 0u);
}

// The upgrade answers, each after a later run's sign-in: what is asked, what is opened, whether
// the client ends. An answer that arrives while the main menu is up still ends the client.
TEST_F(Flow, UpgradeAnswersAskOpenAndEnd)
{
    // A button of 0 means that no box is expected and none is answered. The question is compared
    // as a prefix and must not be null, since its first character is read to see whether it is
    // empty.
    struct Case {
        const char* name;
        const char* answer;
        int button; // the user's answer to the question
        const char* asked; // the start of the question; empty for none
        std::vector<std::string> opened;
        bool exits;
    };
    // The first case shows that force does nothing without upgrade. In the last, the user agrees
    // and the client ends, yet no address is opened because it is not a web one; its "%s%n" must
    // appear literally, so the description cannot serve as a format string.
    const Case cases[] = {
        {"none", R"(<upgradeServiceResponse upgrade="false" force="true" url="http://up.example/z"/>)", 0, "", {}, false},
        {"mandatory", R"(<upgradeServiceResponse upgrade="true" force="true" url="http://up.example/z" description="Fixes."/>)",
         plat::IDOK, "Your application must be upgraded before continuing.\n\nDescription:\nFixes.", {"http://up.example/z"}, true},
        {"optional, yes", R"(<upgradeServiceResponse upgrade="true" url="https://up.example/z" description="New."/>)",
         plat::IDYES, "There is an optional upgrade available. Would you like to upgrade?\n\nDescription:\nNew.",
         {"https://up.example/z"}, true},
        {"optional, no", R"(<upgradeServiceResponse upgrade="true" url="https://up.example/z" description="New."/>)",
         plat::IDNO, "There is an optional upgrade available.", {}, false},
        {"mandatory, not a web address", R"(<upgradeServiceResponse upgrade="true" force="true" url="file:///etc/passwd" description="%s%n"/>)",
         plat::IDOK, "Your application must be upgraded before continuing.\n\nDescription:\n%s%n", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer("upgradeService.xml", c.answer);
        startService();
        firstRun(*this);
        // The record of opened addresses is shared by all rounds and would otherwise still hold
        // the previous case's.
        plat::Shell::clearOpenedURLs();
        // The answer waits until the main menu is up.
        fault("slow 300");
        // Box records pile up over the cases, so the check below looks for exactly one more than
        // this.
        const size_t earlier = boxes.records().size();
        start(240, 320, {{"FTR", "0"}});
        if (c.button) {
            boxes.answer(c.button, 100);
            std::string frame = std::string("upgrade-") + c.name;
            // Makes the case name fit for a file name: "optional, yes" gives
            // "upgrade-optional--yes", as comma and space each become a dash. The cast is there
            // because isalnum() is undefined for negative char values.
            std::replace_if(frame.begin(), frame.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '-');
            keepBoxFrame(frame);
        }
        show(SCREEN_SPLASH);
        // This request is expected in every case, including those that end the client, so it
        // serves as a common point to wait for.
        ASSERT_TRUE(waitFor([this] { return count("breakTimerConfigRequest") == 1; }));
        settle(100);
        EXPECT_TRUE(onScreen(SCREEN_MAIN_MENU) || exited);
        // An ended client may have no menu on screen any more, so the history is asked whether it
        // was ever up.
        const auto& shown = app->getHistory()->entries();
        EXPECT_NE(std::find(shown.begin(), shown.end(), SCREEN_MAIN_MENU), shown.end())
            << "the main menu was up before the answer came";
        if (*c.asked) {
            ASSERT_EQ(boxes.records().size(), earlier + 1);
            EXPECT_EQ(boxes.records().back().caption, "Zorvetta");
            // rfind() from position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(boxes.records().back().text.rfind(c.asked, 0), 0u) << boxes.records().back().text;
        } else {
            EXPECT_EQ(boxes.records().size(), earlier);
        }
        EXPECT_EQ(plat::Shell::openedURLs(), c.opened);
        EXPECT_EQ(exited, c.exits);
        // The client stops before its service is destroyed; the next round makes both anew, with
        // its own upgrade answer.
        stop();
        service.reset();
    }
}

TEST(UpgradeMessage, ALongDescriptionIsCutBetweenCharactersToTheLimit)
{
    const std::string text = "Description:\n%s";
    struct Case {
        const char* name;
        std::string description;
        size_t wide; // wide characters of the whole message
    };
    // The head "Description:\n" takes 13 places, so "abc" gives 16. The last case has 600
    // characters of two places each, 1213 with the head. It therefore needs an even messageLimit
    // of at most 1214: with an odd one the pairs could not fill the message exactly, and with a
    // larger one nothing would be cut.
    const Case cases[] = {
        {"short", "abc", 16},
        {"ascii at the limit", std::string(2000, 'a'), SplashScreen::messageLimit - 1},
        {"two-byte characters", [] { std::string s; for (int i = 0; i < 1500; ++i) s += "\xC3\xA9"; return s; }(),
         SplashScreen::messageLimit - 1},
        {"characters beyond the basic plane", [] { std::string s; for (int i = 0; i < 600; ++i) s += "\xF0\x9F\x93\xBA"; return s; }(),
         SplashScreen::messageLimit - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = SplashScreen::upgradeMessage(text, c.description);
        EXPECT_EQ(message.rfind("Description:\n", 0), 0u);
        size_t wide = 0;
        for (size_t i = 0; i < message.size(); ++i) {
            auto byte = static_cast<unsigned char>(message[i]);
            // Counts UTF-16 units from UTF-8 bytes: continuation bytes add nothing, a four-byte
            // lead adds 2 for its surrogate pair, and other bytes add 1. So C3 A9 counts 1 and F0
            // 9F 93 BA counts 2.
            wide += (byte & 0xC0) != 0x80 ? ((byte >= 0xF0) ? 2 : 1) : 0;
        }
        EXPECT_EQ(wide, c.wide);
        // Whole characters only: the text after the head is a run of whole sequences.
        std::string tail = message.substr(13);
        // The tail must be a prefix of the description. An empty tail would pass too, hence the
        // guard before back() is used.
        EXPECT_EQ(c.description.rfind(tail, 0), 0u);
        if (!tail.empty()) {
            // Fails if the text ends in a lead byte, such as C3 without its A9.
            EXPECT_NE(static_cast<unsigned char>(tail.back()) & 0xC0, 0xC0u);
        }
    }
}

TEST_F(Flow, TheMainMenuListsTheBookmarksAndOneOpensTheGuideAtItsLineup)
{
    startService();
    firstRun(*this);
    start(240, 320, {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_MAIN_MENU); }));
    auto* list = control<ListBox>("list");
    // The list was not asserted, so the predicate checks it. With no list the wait fails and the
    // test ends before the pointer is used.
    ASSERT_TRUE(waitFor([list] { return list && list->getItems() == 4; }));
    press(plat::VK_DOWN);
    ListBoxItem* chosen = list->getCurrentItem();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->textBox->getText(), "News & Sport");
    // Both values are copied before the key press, because the item belongs to the menu that is
    // about to be left.
    const long lineup = chosen->value1;
    const long channel = chosen->value2;
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_GUIDE); }));
    EXPECT_EQ(Guide::getLineupId(), lineup);
    // The guide view took the jump to the bookmarked channel at its drawing.
    EXPECT_TRUE(waitFor([] { return Guide::getJumpChannelId() == -1; })) << channel;
    ASSERT_TRUE(waitFor([] { return Guide::getLineup(10, -1) != nullptr; }));
    settle(1500);
    keepFrame("bookmark-guide");
    // A soft-key item chosen from the guide's "Options": the third, "Settings".
    for (unsigned key : {plat::VK_F2, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RETURN})
        press(key);
    EXPECT_TRUE(onScreen(SCREEN_SETTINGS));

    // The records these screens sent, with their names as the service received them.
    ASSERT_TRUE(KeloService::sendLogs());
    // The Settings choice is the last of the records looked for, so its arrival is taken as the
    // sign that the earlier ones are in as well.
    ASSERT_TRUE(waitFor([this] { return bodies().find("value=\"Settings\"") != std::string::npos; }));
    std::string sent = bodies();
    // The bodies are searched as raw XML, so the ampersand of "News & Sport" is expected in its
    // escaped form. The order of the records is not checked.
    for (const char* record : {"name=Main Menu, description=", "name=Guide, description=[bookmark=Zorvetta News]",
                               "[bookmark=News &amp; Sport]", "[bookmark=Entertainment]", "value=\"News &amp; Sport\"",
                               "value=\"Settings\""})
        EXPECT_NE(sent.find(record), std::string::npos) << record;
}

} // namespace
