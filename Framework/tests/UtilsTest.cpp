/*
 * Exercises the Utils helpers, from names, numbers and text to paths, links, messages and the
 * screen, on simulated platform parts. Several helpers keep static state, such as the clock
 * functions, the fullscreen answer and the start time, so the fixture or the test sets and
 * restores it. Results are judged by return values and by what the platform side recorded: opened
 * links, message boxes, sent messages and log entries.
 */
#include "Logging.h"
#include "Utils.h"

#include "DeviceRoot.h"
#include "plat/Display.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/Shell.h"
#include "plat/Window.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>

namespace {

// Utils on a clean kernel, a virtual clock and a fresh device, with the client log running.
class UtilsTest : public DeviceRoot {
protected:
    void SetUp() override
    {
        DeviceRoot::SetUp();
        plat::resetWindowing();
        plat::useClock(&clock);
        ASSERT_TRUE(plat::Display::configure(240, 320));
        // These fields are static and outlive a test, so an answer left by an earlier one would
        // otherwise be used here.
        Utils::fullscreenSupport = FULLSCREEN_UNKNOWN;
        Utils::orientation = ORIENTATION_PORTRAIT;
        ASSERT_TRUE(Logging::init());
        // In this mode links are noted in a list, which openedURLs returns, and the list is
        // emptied so that each test sees its own.
        plat::Shell::setMode(plat::Shell::Mode::Record);
        plat::Shell::clearOpenedURLs();
    }
    void TearDown() override
    {
        Logging::cleanup();
        // Left set, these functions would still answer in the next test, where
        // ClockFunctionsAreOptional expects none.
        Utils::epoch = nullptr;
        Utils::systime = nullptr;
        plat::resetWindowing();
        // The virtual clock is a member of the fixture and dies with it, so the platform must let
        // go of its address here.
        plat::useClock(nullptr);
        DeviceRoot::TearDown();
    }

    // Copies the records out by index, oldest first as the tests below rely on, so they can be
    // compared after further logging.
    static std::vector<LogInfo> records()
    {
        std::vector<LogInfo> out;
        for (int i = 0; i < Logging::getLogCount(); ++i)
            out.push_back(*Logging::getLogInfo(i));
        return out;
    }

    plat::HWND window(const char* title, int x, int y, int w, int h)
    {
        // The class is registered on every call and the result is dropped, because a test that
        // opens several windows registers the same name again.
        plat::WindowClass wc;
        wc.name = "Plain";
        wc.procedure = plat::defWindowProc;
        (void)plat::registerClass(wc);
        return plat::createWindow(0, "Plain", title, plat::WS_VISIBLE, x, y, w, h, nullptr, nullptr);
    }

    plat::VirtualClock clock;
};

// With a separate count for each base, Image1 followed by 2 and Image followed by 12 would both
// read Image12. 600 rounds of three names must therefore give 1800 different ones.
TEST_F(UtilsTest, UniqueNamesNeverRepeatEvenAcrossBasesEndingInDigits)
{
    std::set<std::string> names;
    for (int i = 0; i < 600; ++i) {
        names.insert(Utils::uniqueName("ButtonImage"));
        names.insert(Utils::uniqueName("Image1"));
        names.insert(Utils::uniqueName("Image"));
    }
    EXPECT_EQ(names.size(), 1800u);
    EXPECT_TRUE(Utils::uniqueName("ButtonImage").starts_with("ButtonImage"));
}

// Both bounds are included, so random(3) has four possible results and random(5, 5) has one.
TEST_F(UtilsTest, RandomStaysWithinAnyBounds)
{
    EXPECT_EQ(Utils::random(0u), 0u);
    EXPECT_EQ(Utils::random(5u, 5u), 5u);
    std::set<unsigned> seen;
    for (int i = 0; i < 2000; ++i) {
        unsigned r = Utils::random(3u);
        ASSERT_LE(r, 3u);
        seen.insert(r);
        unsigned between = Utils::random(10u, 3u); // bounds in either order
        ASSERT_GE(between, 3u);
        ASSERT_LE(between, 10u);
        // The ranges up to UINT_MAX are where a size worked out as upper bound plus one wraps to 0
        // in 32 bits, which would then be a division by zero in a remainder.
        unsigned top = Utils::random(UINT_MAX - 1, UINT_MAX);
        ASSERT_GE(top, UINT_MAX - 1);
        (void)Utils::random(UINT_MAX);
        (void)Utils::random(0u, UINT_MAX);
    }
    EXPECT_EQ(seen.size(), 4u); // every value of 0..3 comes up
}

TEST_F(UtilsTest, RoundAddsAHalfAndTruncates)
{
    // Converting a float outside the range of int, or a NaN, is undefined in C++. Such input is
    // therefore held at INT_MAX or INT_MIN, and NaN gives 0.
    const std::pair<float, int> cases[] = {
        {2.5f, 3},  {-1.7f, -1}, {0.49f, 0}, {-0.5f, 0}, {-2.6f, -2}, {7.0f, 7},
        {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {std::nanf(""), 0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Utils::round(in), out) << in;
}

// A returned pointer is good until the next number is converted: a reads 42 at first and then
// shows the text made for b. A caller that needs two numbers must copy the first. The value
// -9000000000 does not fit in 32 bits, so the test needs a 64-bit long.
TEST_F(UtilsTest, NumberTextsShareOneBuffer)
{
    const char* a = Utils::intToString(42);
    EXPECT_STREQ(a, "42");
    const char* b = Utils::longToString(-9000000000L);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "-9000000000");
    EXPECT_STREQ(Utils::intToString(INT_MIN), "-2147483648");
}

// The new mask is returned and also written back through the argument. Bounce sets 2 and auto
// scroll adds 8, so the second call gives 10 with the first bit still set.
TEST_F(UtilsTest, AnimationBitsAddToTheMask)
{
    unsigned long mask = 0;
    EXPECT_EQ(Utils::setAnimation(ANIMATION_BOUNCE, mask), 2ul);
    EXPECT_EQ(Utils::setAnimation(ANIMATION_AUTO_SCROLL, mask), 10ul);
    EXPECT_EQ(mask, 10ul);
    EXPECT_TRUE(Utils::animationIsSet(ANIMATION_AUTO_SCROLL, mask));
    EXPECT_FALSE(Utils::animationIsSet(ANIMATION_MOVE, mask));
}

TEST_F(UtilsTest, TextConvertsBetweenUtf8AndWideText)
{
    // The last sample has characters of two, three and four UTF-8 bytes.
    const char* samples[] = {"", "Zorvetta", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBA"};
    for (const char* s : samples) {
        // The converters return arrays that the caller owns, so they go straight into array
        // unique_ptrs. WChar2String returns a string and leaves nothing to free.
        std::unique_ptr<wchar_t[]> wide(Utils::Char2WChar(s));
        std::unique_ptr<char[]> back(Utils::WChar2Char(wide.get()));
        EXPECT_STREQ(back.get(), s);
        EXPECT_EQ(Utils::WChar2String(wide.get()), s);
    }
    std::unique_ptr<wchar_t[]> wide(Utils::Char2WChar("caf\xC3\xA9"));
    EXPECT_EQ(std::wstring(wide.get()), L"caf\u00E9");
    // Malformed input becomes replacement characters, never a crash.
    std::unique_ptr<wchar_t[]> broken(Utils::Char2WChar("a\xC3\x28\xFF\xE2\x82"));
    // Each bad byte gives one replacement character. C3 lacks its second byte and the bracket
    // after it is kept; FF can start nothing; the cut-off pair E2 82 gives two.
    EXPECT_EQ(std::wstring(broken.get()), L"a\uFFFD(\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utils::Char2WChar(nullptr), nullptr);
    EXPECT_EQ(Utils::WChar2Char(nullptr), nullptr);
    EXPECT_EQ(Utils::WChar2String(nullptr), "");
}

// createPath writes into its argument, so the tests pass arrays and not literals. The first
// backslash is at index 0, which is why the buffer reads as empty afterwards and a second call
// needs a fresh one.
TEST_F(UtilsTest, CreatePathMakesEachMissingLevelUnderTheRoot)
{
    wchar_t path[] = L"\\Program Files\\Zorvetta\\cache";
    ASSERT_TRUE(Utils::createPath(path));
    EXPECT_TRUE(std::filesystem::is_directory(root / "Program Files" / "Zorvetta" / "cache"));
    EXPECT_EQ(std::wstring(path), L""); // the buffer is cut at its backslashes
    wchar_t again[] = L"\\Program Files\\Zorvetta\\cache";
    // Levels that already exist count as success, so a path may be created repeatedly.
    EXPECT_TRUE(Utils::createPath(again));

    // A plain file stands where a directory is needed, so the level below it cannot be made.
    std::ofstream(root / "Program Files" / "file") << "x";
    wchar_t blocked[] = L"\\Program Files\\file\\below";
    EXPECT_FALSE(Utils::createPath(blocked));
    // The first pair of dots leads back to the root and the second one above it, so the directory
    // would land beside the root.
    wchar_t escaping[] = L"\\Program Files\\..\\..\\outside";
    EXPECT_FALSE(Utils::createPath(escaping));
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "outside"));
    EXPECT_FALSE(Utils::createPath(nullptr));
}

TEST_F(UtilsTest, OpenUrlOpensOnlyWebAddressesAndLogsTheRest)
{
    EXPECT_TRUE(Utils::openURL("https://example.com/help?x=1"));
    EXPECT_TRUE(Utils::openURL("http://example.com/"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "sms:+1555", "\\Windows\\calc.exe",
                            "https:", ""})
        EXPECT_FALSE(Utils::openURL(bad)) << bad;
    EXPECT_FALSE(Utils::openURL(nullptr));
    EXPECT_EQ(plat::Shell::openedURLs(), (std::vector<std::string>{"https://example.com/help?x=1", "http://example.com/"}));
    auto logged = records();
    // Six refused addresses and the null pointer make 7 records; the two opened links add none.
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(logged[0].name, "app.openURL.refused");
    EXPECT_EQ(logged[0].value, "url=file:///etc/passwd");
}

// Until functions are set, the time is 0 and any count of seconds prints as midnight. Afterwards
// 46800 + 300 + 9 seconds print as 13:05:09.
TEST_F(UtilsTest, ClockFunctionsAreOptional)
{
    EXPECT_EQ(Utils::getEpochTime(), 0);
    EXPECT_EQ(Utils::epochToString(12345), "00:00:00");
    Utils::setEpoch([] { return 1700000000; });
    Utils::setSystime([](int seconds, SYSTEMTIME& t) {
        t.hour = seconds / 3600 % 24;
        t.minute = seconds / 60 % 60;
        t.second = seconds % 60;
    });
    EXPECT_EQ(Utils::getEpochTime(), 1700000000);
    EXPECT_EQ(Utils::epochToString(3600 * 13 + 60 * 5 + 9), "13:05:09");
}

// Times since load are differences on the clock's whole count: they neither wrap when the test
// clock reads less than it did at load, nor after the 32-bit tick count would have wrapped.
TEST_F(UtilsTest, GetTimeCountsFromLoadWithoutWrapping)
{
    struct Case {
        const char* name;
        long startAfterNow; // appStartTime less the clock's count now
        int64_t advance;
    };
    // A start 1 ms after now gives -1, and one 5000 ms before gives 5000. Fifty days are
    // 4,320,000,000 ms, just over the 4,294,967,296 that a 32-bit count can hold.
    const Case cases[] = {
        {"loaded just after the clock's zero", 1, 10},
        {"loaded long before", -5000, 1234},
        {"past 49.7 days", 0, 50LL * 24 * 3600 * 1000},
    };
    // The start time belongs to the whole process. The loop uses EXPECT, so the line that puts it
    // back is reached even after a mismatch.
    const long saved = Utils::appStartTime;
    for (const Case& c : cases) {
        Utils::appStartTime = static_cast<long>(plat::clock().milliseconds()) + c.startAfterNow;
        const long start = Utils::getTime();
        EXPECT_EQ(start, -c.startAfterNow) << c.name;
        clock.advance(c.advance);
        EXPECT_EQ(Utils::getTime() - start, c.advance) << c.name;
    }
    Utils::appStartTime = saved;
}

TEST_F(UtilsTest, AlertsShowTheLevelsIconOnTopAndAreLogged)
{
    plat::MessageBoxRecorder boxes;
    // The boxes are compared with this table by index, so its order is the order of the alerts.
    // DEBUG has no icon and adds no flag.
    const std::pair<const char*, unsigned> levels[] = {
        {"ERROR", plat::MB_ICONERROR}, {"INFO", plat::MB_ICONINFORMATION}, {"WARN", plat::MB_ICONWARNING}, {"DEBUG", 0}};
    for (const auto& [level, icon] : levels)
        Utils::KeloAlert(std::string("text ") + level, "Caption", level);
    ASSERT_EQ(boxes.records().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes.records()[i].type, plat::MB_OK | levels[i].second | plat::MB_TOPMOST | plat::MB_SETFOREGROUND);
        EXPECT_EQ(boxes.records()[i].caption, "Caption");
        EXPECT_EQ(boxes.records()[i].text, std::string("text ") + levels[i].first);
    }
    EXPECT_FALSE(Utils::isMessageBoxUp());
    auto logged = records();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[2].name, "app.alert");
    EXPECT_EQ(logged[2].value, "text WARN");
}

// Of four calls two are sent, the third fails while sending and the fourth while opening. That
// leaves two messages in the outbox but three boxes, as a failed send is reported and a missing
// provider is not.
TEST_F(UtilsTest, SendSmsSendsOneMessageAndTellsTheUser)
{
    plat::MessageBoxRecorder boxes;
    Utils::SendSMS(L"+15550002222", L"MOVIE caf\u00E9", true, true, nullptr);
    Utils::SendSMS(L"+15550003333", L"STOP", false, false, L"+15550009999");
    plat::SimulatedDevice::setFailure(plat::DeviceStep::SmsSend);
    Utils::SendSMS(L"+15550004444", L"LOST", false, true, nullptr);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::SmsOpen);
    Utils::SendSMS(L"+15550005555", L"SILENT", false, true, nullptr); // no provider: nothing, no box

    auto out = plat::SimulatedDevice::smsOutbox();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].destination, "+15550002222");
    EXPECT_EQ(out[0].text, "MOVIE caf\xC3\xA9");
    EXPECT_TRUE(out[0].options.statusReport);
    EXPECT_EQ(out[0].serviceCentre, "");
    EXPECT_EQ(out[1].serviceCentre, "+15550009999");
    EXPECT_FALSE(out[1].options.statusReport);
    ASSERT_EQ(boxes.records().size(), 3u);
    EXPECT_EQ(boxes.records()[0].text, "Message send success!");
    EXPECT_EQ(boxes.records()[0].caption, "Success");
    EXPECT_EQ(boxes.records()[2].text, "Message send failure!");
    EXPECT_EQ(boxes.records()[2].caption, "Fail");
    // The mask keeps the icon bits and drops the button and window flags.
    EXPECT_EQ(boxes.records()[2].type & 0xF0u, plat::MB_ICONWARNING);
}

TEST_F(UtilsTest, FullscreenSupportFollowsThePanel)
{
    // A panel of unequal sides that can turn by 270 degrees gives ROTATE, even when it is already
    // wide. Without that angle a wide panel is NATIVE and a high one NONE, and a square panel is
    // NONE whatever it can do.
    const struct {
        int width, height, rotations;
        FullscreenSupport support;
    } cases[] = {
        {240, 320, plat::DMDO_90 | plat::DMDO_270, FULLSCREEN_ROTATE},
        {240, 320, plat::DMDO_90, FULLSCREEN_NONE},
        {320, 240, 0, FULLSCREEN_NATIVE},
        {320, 240, plat::DMDO_270, FULLSCREEN_ROTATE},
        {240, 240, plat::DMDO_270, FULLSCREEN_NONE},
        {320, 320, 0, FULLSCREEN_NONE},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::Display::configure(c.width, c.height, c.rotations));
        // The answer is kept once found, so it has to be cleared for each panel or every case
        // would return the first one.
        Utils::fullscreenSupport = FULLSCREEN_UNKNOWN;
        EXPECT_EQ(Utils::getFullscreenSupport(), c.support) << c.width << "x" << c.height << " " << c.rotations;
        EXPECT_EQ(Utils::doesFullscreen(), c.support != FULLSCREEN_NONE);
    }
    // Determined once.
    ASSERT_TRUE(plat::Display::configure(240, 320));
    EXPECT_EQ(Utils::getFullscreenSupport(), FULLSCREEN_NONE);
}

TEST_F(UtilsTest, RotationTurnsThePanelOnlyWhereItCan)
{
    EXPECT_FALSE(Utils::rotateScreen(ORIENTATION_SQUARE));
    EXPECT_TRUE(Utils::rotateScreen(ORIENTATION_PORTRAIT)); // already there
    EXPECT_TRUE(Utils::rotateScreen(ORIENTATION_LANDSCAPE));
    EXPECT_EQ(plat::Display::rotation(), plat::DMDO_270);
    EXPECT_EQ(Utils::getOrientation(), ORIENTATION_PORTRAIT); // not changed here
    EXPECT_TRUE(Utils::rotateToFullscreen());                 // already wider than high
    // Angle 0 makes the panel higher than wide again, so this time rotateToFullscreen has to turn
    // it, and the width of 320 shows that it did.
    EXPECT_TRUE(Utils::rotateScreen(0ul));
    EXPECT_TRUE(Utils::rotateToFullscreen());
    EXPECT_EQ(plat::Display::width(), 320);
    EXPECT_FALSE(Utils::rotateScreen(2ul)); // an angle the panel cannot take

    ASSERT_TRUE(plat::Display::configure(240, 320, 0));
    Utils::fullscreenSupport = FULLSCREEN_UNKNOWN;
    EXPECT_FALSE(Utils::rotateToFullscreen());
    EXPECT_EQ(plat::Display::rotation(), plat::DMDO_0);
}

// Each window opened here comes to the front. A small one leaves the app visible, while one of
// default size covers it. The help window's title begins with the app's own, so a match on the
// start of the title would take it for the app.
TEST_F(UtilsTest, TheAppIsHiddenOnlyByAnotherFullSizeWindow)
{
    EXPECT_TRUE(Utils::isAppVisible()); // no foreground window
    plat::HWND app = window("Zorvetta", plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT);
    ASSERT_TRUE(app);
    EXPECT_TRUE(Utils::isAppVisible());
    window("Small dialog", 20, 40, 200, 100);
    EXPECT_TRUE(Utils::isAppVisible());
    window("Zorvetta Help", plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT);
    EXPECT_FALSE(Utils::isAppVisible());
    ASSERT_TRUE(plat::setForegroundWindow(app));
    EXPECT_TRUE(Utils::isAppVisible());
}

TEST_F(UtilsTest, TheDeviceNameIsKeptOnceKnown)
{
    EXPECT_EQ(Utils::getDeviceName(), plat::DeviceProfile{}.deviceName);
    // With the device query failing from here on, the same name can come only from the copy made
    // by the first call.
    plat::SimulatedDevice::setFailure(plat::DeviceStep::OemInfo);
    EXPECT_EQ(Utils::getDeviceName(), plat::DeviceProfile{}.deviceName); // kept
}

} // namespace
