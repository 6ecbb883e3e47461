/*
 * Sets up a simulated phone and checks that the platform calls for telephony, connections, text
 * messages and identity answer as its profile says. A profile comes from settings text or from a
 * struct handed to SimulatedDevice::configure, and its state shows up both in those calls and in a
 * status word in the registry. The device, the registry and the file root are static state, so the
 * fixture sets them anew before each of its tests. The two Shell tests stand outside the fixture
 * and select the shell mode themselves.
 */
#include "plat/ConnectionService.h"
#include "plat/DeviceIdentity.h"
#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/Shell.h"
#include "plat/SimulatedDevice.h"
#include "plat/Sms.h"
#include "plat/Telephony.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <unistd.h>

namespace {

using namespace plat;

// Gives each test its own empty root directory, a registry loaded from that root and the default
// profile. A test that needs another phone calls configure again or writes a profile file and
// loads it.
class SimulatedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory. Leftovers under the same id are removed before anything is loaded from there.
        root = std::filesystem::temp_directory_path() / ("zorvetta-device-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        FileSystem::setRoot(root);
        Registry::load(root / "registry.db");
        SimulatedDevice::configure(DeviceProfile{});
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before a following load() reads it.
    void writeProfile(const std::string& text) { std::ofstream(SimulatedDevice::profileFile()) << text; }

    // Reads the word back through the registry and not through the profile, so it shows what was
    // really written. A missing key or value gives 0xDEADBEEF, which no test expects, so absence
    // shows up as a plain mismatch.
    static uint32_t statusWordInRegistry()
    {
        auto key = RegistryKey::open(RegistryRoot::LocalMachine, "System\\State\\Phone");
        return key && key->getDword("Status") ? *key->getDword("Status") : 0xDEADBEEF;
    }

    std::filesystem::path root;
};

TEST_F(SimulatedDeviceTest, ProfileTextSetsEachSettingAndNamesEachBadLine)
{
    auto parsed = SimulatedDevice::parseProfile(
        "# a phone on another network\n"
        "phoneNumber = 4915100000001\n"
        "  deviceName =  Brandel B200 \r\n"
        "destination = {11111111-2222-3333-4444-555555555555} Brandel Web\n"
        "destination = {AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}   My ISP\n"
        "connection = provider\n"
        "radio = off\n"
        "roaming = yes\n"
        "call = incoming\n"
        "fail = connect, smsSend\n"
        "fail = lineOpen\n"
        "\n"
        "volume = 3\n"                      // line 13
        "radio = maybe\n"                   // line 14
        "destination = {nope} Web\n"        // line 15
        "fail = connect, explode\n"         // line 16
        "just text\n");                     // line 17
    const auto& p = parsed.profile;
    EXPECT_EQ(p.phoneNumber, "4915100000001");
    EXPECT_EQ(p.deviceName, "Brandel B200");
    // Exactly two entries means the listed destinations replace the default ones, of which there
    // are at least two, instead of being added to them.
    ASSERT_EQ(p.destinations.size(), 2u);
    EXPECT_EQ(p.destinations[0].guid, "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(p.destinations[1].description, "My ISP");
    EXPECT_EQ(p.connection, ConnectionMode::Provider);
    EXPECT_FALSE(p.radioOn);
    EXPECT_TRUE(p.coverage); // left at its default
    EXPECT_TRUE(p.roaming);
    EXPECT_EQ(p.call, CallState::Incoming);
    EXPECT_EQ(p.failures, (std::set<DeviceStep>{DeviceStep::Connect, DeviceStep::SmsSend, DeviceStep::LineOpen}));
    // The word is a union of bits: 0x00010000 for the incoming call, 0x200 for roaming, 0x10 for
    // the radio being off and 0x10000000 for coverage, which stays set although the radio is off.
    EXPECT_EQ(p.statusWord(), 0x00010000u | 0x200u | 0x10u | 0x10000000u);

    ASSERT_EQ(parsed.errors.size(), 5u);
    for (size_t i = 0; i < parsed.errors.size(); ++i)
        EXPECT_TRUE(parsed.errors[i].starts_with("line " + std::to_string(13 + i) + ":")) << parsed.errors[i];
}

// A bad line's key or step is shown bounded and with every byte that is not printable ASCII
// escaped, so a huge key or a terminal escape in the file cannot flood or drive the terminal.
TEST_F(SimulatedDeviceTest, BadLinesShowTheirKeyBoundedAndEscaped)
{
    struct Case {
        std::string line;
        std::string error;
    };
    // The backslash and the quote are escaped too, although printable, because the message uses
    // them itself for escapes and delimiters. The literal "\x9B" "31m" is split since a hex escape
    // would otherwise swallow the digits 3 and 1. The last key has 10 << 20 = 10485760 bytes, of
    // which 40 are shown before the full length.
    const Case cases[] = {
        {"volume = 3", "line 1: unknown setting 'volume'"},
        {"\x1B]0;owned\x07\x1B[2J = 1", "line 1: unknown setting '\\x1B]0;owned\\x07\\x1B[2J'"},
        {"fail = connect, \x9B" "31m", "line 1: unknown step '\\x9B31m'"},
        {"back\\slash'quote = 1", "line 1: unknown setting 'back\\x5Cslash\\x27quote'"},
        {std::string(10 << 20, 'k') + " = 1",
         "line 1: unknown setting '" + std::string(40, 'k') + "'... (10485760 bytes)"},
    };
    for (const Case& c : cases) {
        auto parsed = SimulatedDevice::parseProfile(c.line);
        ASSERT_EQ(parsed.errors.size(), 1u);
        EXPECT_EQ(parsed.errors[0], c.error);
    }
}

TEST_F(SimulatedDeviceTest, LoadsTheProfileFileUnderTheRootAndWritesTheStatusWord)
{
    // A missing file is no error: load() reports nothing, and the status word is still written.
    EXPECT_TRUE(SimulatedDevice::load().empty()); // no file: the defaults
    EXPECT_EQ(SimulatedDevice::profile().phoneNumber, DeviceProfile{}.phoneNumber);
    EXPECT_EQ(statusWordInRegistry(), 0x10000000u); // radio on, coverage, no call

    // The bad fourth line costs one error but does not discard the three good ones.
    writeProfile("phoneNumber = 15550001111\ncall = talking\ncoverage = no\nbogus\n");
    auto errors = SimulatedDevice::load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(SimulatedDevice::profile().phoneNumber, "15550001111");
    // Talking sets 0x20000000, and "coverage = no" clears the 0x10000000 seen with the defaults.
    EXPECT_EQ(statusWordInRegistry(), 0x20000000u);
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, "System\\State\\Phone")->isVolatile());
}

TEST_F(SimulatedDeviceTest, PushedStatusWordsReachWatchersOnTheirThread)
{
    // Declared before the watch, so that the watch is destroyed first and its callback cannot
    // outlive the vector it refers to.
    std::vector<uint32_t> words;
    auto watch = RegistryNotification::watch(RegistryRoot::LocalMachine, "System\\State\\Phone", "Status",
                                             [&](const RegistryValue* v) { words.push_back(v ? v->dword : 0); });
    for (uint32_t w : {0x10u, 0x200u, 0x20000000u})
        SimulatedDevice::pushPhoneStatus(w);
    // The callback appends on another thread without a lock, so the vector may be read only after
    // this wait. All three words must arrive, in the order pushed, with none merged into a later
    // one.
    Registry::waitForNotifications();
    EXPECT_EQ(words, (std::vector<uint32_t>{0x10u, 0x200u, 0x20000000u}));
}

TEST_F(SimulatedDeviceTest, ACallStartsAndEndsOnCommand)
{
    DeviceProfile profile;
    profile.roaming = true;
    SimulatedDevice::configure(profile);
    // The steps build on one another, so their order matters. Talking gives 0x10000000 |
    // 0x20000000 | 0x200 = 0x30000200. Going from Incoming straight to Calling must clear
    // 0x00010000 as well as set 0x00020000, while coverage and roaming stay.
    const struct {
        CallState call;
        uint32_t word;
    } steps[] = {
        {CallState::Talking, 0x30000200u},
        {CallState::Idle, 0x10000200u},
        {CallState::Incoming, 0x10010200u},
        {CallState::Calling, 0x10020200u},
        {CallState::Idle, 0x10000200u},
    };
    for (const auto& step : steps) {
        SimulatedDevice::setCallState(step.call);
        EXPECT_EQ(SimulatedDevice::profile().call, step.call);
        EXPECT_EQ(statusWordInRegistry(), step.word) << "the rest of the word is kept";
    }
}

// Opens the cellular line as the phone manager does; the first failing answer.
struct LineSession {
    HLINEAPP app = nullptr;
    HLINE line = nullptr;
    uint32_t count = 0, version = 0, ext = 0;

    // Releases whatever open() got hold of, the line before the application it belongs to. Handles
    // that are still null are skipped, so a session that failed halfway cleans up too.
    ~LineSession()
    {
        if (line)
            Telephony::close(line);
        if (app)
            Telephony::shutdown(app);
    }
    // Zero means success, so the first nonzero code ends the chain. The order is fixed by the
    // data: initialize yields the application handle, the first negotiation yields the version
    // that opening the line needs, and the extension version is negotiated last with both.
    long open()
    {
        if (long rc = Telephony::initialize(app, count, TAPI_VERSION_2_0, LINEINITIALIZEEXOPTION_USEEVENT))
            return rc;
        if (long rc = Telephony::negotiateApiVersion(app, 0, TAPI_VERSION_2_0, TAPI_VERSION_2_0, version))
            return rc;
        if (long rc = Telephony::open(app, 0, line, version, LINECALLPRIVILEGE_OWNER,
                                      LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM))
            return rc;
        return Telephony::negotiateExtVersion(app, 0, version, CELLULAR_EXT_VERSION, CELLULAR_EXT_VERSION, ext);
    }
};

TEST_F(SimulatedDeviceTest, TheCellularLineTellsWhatTheProfileSays)
{
    LineSession s;
    ASSERT_EQ(s.open(), LINEERR_OK);
    EXPECT_EQ(s.count, 1u);
    EXPECT_EQ(Telephony::deviceCaps(s.app, 0, s.version)->lineName, "Cellular Line");
    // The single line reported in count has index 0, so index 1 is already out of range and yields
    // nothing.
    EXPECT_FALSE(Telephony::deviceCaps(s.app, 1, s.version));
    EXPECT_EQ(Telephony::addressCaps(s.app, 0, 0, s.version, s.ext)->address, DeviceProfile{}.phoneNumber);
    EXPECT_EQ(Telephony::generalInfo(s.line)->serialNumber, DeviceProfile{}.serialNumber);
    EXPECT_EQ(Telephony::currentOperator(s.line)->longName, "Pellix");
    EXPECT_EQ(DeviceIdentity::oemInfo(), DeviceProfile{}.deviceName);

    // Handles die with their close; a stale one names nothing.
    HLINE stale = s.line;
    EXPECT_EQ(Telephony::close(stale), LINEERR_OK);
    // Cleared so that the session's destructor does not close the line a second time; it still
    // shuts the application down.
    s.line = nullptr;
    EXPECT_FALSE(Telephony::generalInfo(stale));
    EXPECT_EQ(Telephony::close(stale), LINEERR_INVALLINEHANDLE);

    DeviceProfile radioOff;
    radioOff.radioOn = false;
    SimulatedDevice::configure(radioOff);
    // With the radio off the line still opens without error; only the operator is missing.
    LineSession off;
    ASSERT_EQ(off.open(), LINEERR_OK);
    EXPECT_FALSE(Telephony::currentOperator(off.line));
}

struct FailCase {
    DeviceStep step;
    std::function<bool()> works; // the operation of the step, on a fresh session
};

TEST_F(SimulatedDeviceTest, EveryStepCanBeMadeToFail)
{
    // Each entry exercises its step under the default profile and gives back what it opened, so it
    // can run three times in a row. The four line-setup steps share one operation, since a failure
    // in any of them makes open() return nonzero.
    const FailCase cases[] = {
        {DeviceStep::LineInitialize, [] { LineSession s; return s.open() == LINEERR_OK; }},
        {DeviceStep::LineVersion, [] { LineSession s; return s.open() == LINEERR_OK; }},
        {DeviceStep::LineOpen, [] { LineSession s; return s.open() == LINEERR_OK; }},
        {DeviceStep::LineExtVersion, [] { LineSession s; return s.open() == LINEERR_OK; }},
        {DeviceStep::LineAddress, [] { LineSession s; return !s.open() && Telephony::addressCaps(s.app, 0, 0, s.version, s.ext); }},
        {DeviceStep::GeneralInfo, [] { LineSession s; return !s.open() && Telephony::generalInfo(s.line); }},
        {DeviceStep::CurrentOperator, [] { LineSession s; return !s.open() && Telephony::currentOperator(s.line); }},
        {DeviceStep::Destinations, [] { return ConnectionService::enumDestinations(0).has_value(); }},
        {DeviceStep::ConnectionStatus, [] { return ConnectionService::detailedStatus().has_value(); }},
        {DeviceStep::Connect,
         [] {
             ConnectionRequest r;
             r.destination = "{436EF144-B4FB-4863-A041-8F905A62C572}";
             HCONNECTION h = nullptr;
             uint32_t status = 0;
             // The return value alone does not prove a connection, because the call can return
             // true with a waiting status. Hence the status is compared as well.
             bool ok = ConnectionService::establishConnectionSync(r, h, 60000, status);
             // Released whatever the status says, or the count of open connections at the end of
             // the test would not be zero.
             if (h)
                 ConnectionService::releaseConnection(h, false);
             return ok && status == CONNMGR_STATUS_CONNECTED;
         }},
        {DeviceStep::SmsOpen, [] { HSMS h; bool ok = Sms::open(SMS_TEXT_PROVIDER, h); if (ok) Sms::close(h); return ok; }},
        {DeviceStep::SmsSend,
         [] {
             HSMS h;
             if (!Sms::open(SMS_TEXT_PROVIDER, h))
                 return false;
             bool ok = Sms::send(h, "+15550002222", std::nullopt, "hi", {});
             Sms::close(h);
             return ok;
         }},
        {DeviceStep::OemInfo, [] { return DeviceIdentity::oemInfo().has_value(); }},
        {DeviceStep::UniqueId, [] { return DeviceIdentity::uniqueId("12345678", 1).has_value(); }},
    };
    // The first run proves that the operation works at all, so that the second can fail only
    // through the failure set here. The third proves that taking the failure back restores the
    // step.
    for (const auto& c : cases) {
        std::string name(deviceStepName(c.step));
        EXPECT_TRUE(c.works()) << name;
        SimulatedDevice::setFailure(c.step);
        EXPECT_FALSE(c.works()) << name;
        SimulatedDevice::setFailure(c.step, false);
        EXPECT_TRUE(c.works()) << name;
        // The profile file names the step the same way.
        DeviceStep back;
        ASSERT_TRUE(deviceStepFromName(name, back));
        EXPECT_EQ(back, c.step);
    }
    // Covers the failed attempts too: a refused connection must not stay on the books.
    EXPECT_EQ(SimulatedDevice::openConnections(), 0u);
}

TEST_F(SimulatedDeviceTest, ProviderModeConnectsWithoutProxyOnlyThroughAnEnabledIspEntry)
{
    DeviceProfile p;
    p.connection = ConnectionMode::Provider;
    SimulatedDevice::configure(p);
    const std::string isp = p.destinations[1].guid;
    // Makes one attempt and returns its final status. The call succeeds and hands out a handle
    // even when the status is only waiting, and that handle can be released once but not twice.
    // EXPECT is used because ASSERT returns without a value, which a function returning a status
    // cannot do.
    auto attempt = [](uint32_t flags) {
        ConnectionRequest r;
        r.flags = flags;
        r.destination = "{436EF144-B4FB-4863-A041-8F905A62C572}";
        HCONNECTION h = nullptr;
        uint32_t status = 0;
        EXPECT_TRUE(ConnectionService::establishConnectionSync(r, h, 60000, status));
        EXPECT_TRUE(ConnectionService::releaseConnection(h, false));
        EXPECT_FALSE(ConnectionService::releaseConnection(h, false));
        return status;
    };
    // In provider mode a plain request is left waiting while no registry entry enables the
    // provider, whereas a request with the HTTP proxy flag connects at once.
    EXPECT_EQ(attempt(0), CONNMGR_STATUS_WAITINGCONNECTION);
    EXPECT_EQ(attempt(CONNMGR_FLAG_PROXY_HTTP), CONNMGR_STATUS_CONNECTED);
    // The key name ends in "HTTP-" plus the GUID of the profile's second destination. Enable = 0
    // acts like no entry at all; only 1 lets the plain request through.
    auto entry = RegistryKey::create(RegistryRoot::LocalMachine,
                                     "Comm\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}\\HTTP-" + isp, true);
    ASSERT_TRUE(entry && entry->setDword("Enable", 0));
    EXPECT_EQ(attempt(0), CONNMGR_STATUS_WAITINGCONNECTION);
    ASSERT_TRUE(entry->setDword("Enable", 1));
    EXPECT_EQ(attempt(0), CONNMGR_STATUS_CONNECTED);
    // Four attempts so far, recorded in call order and including those that were left waiting;
    // index 1 is the one with the proxy flag.
    ASSERT_EQ(SimulatedDevice::connectionRequests().size(), 4u);
    EXPECT_EQ(SimulatedDevice::connectionRequests()[1].flags, CONNMGR_FLAG_PROXY_HTTP);

    p.connection = ConnectionMode::Direct;
    p.coverage = false;
    SimulatedDevice::configure(p);
    EXPECT_EQ(attempt(0), CONNMGR_STATUS_WAITINGCONNECTION); // no data without coverage
}

TEST_F(SimulatedDeviceTest, TextMessagesGoToTheOutbox)
{
    HSMS h;
    EXPECT_FALSE(Sms::open("Some Other Provider", h));
    ASSERT_TRUE(Sms::open(SMS_TEXT_PROVIDER, h));
    SmsTextOptions report;
    report.statusReport = true;
    EXPECT_TRUE(Sms::send(h, "+15550002222", std::nullopt, "MOVIE 42", report));
    EXPECT_TRUE(Sms::send(h, "+15550003333", std::string("+15550009999"), "STOP", {}));
    // Refused sends: an empty number, one of 257 characters, and any send on a closed handle. None
    // of them may leave a trace in the outbox, which is why it holds exactly two messages.
    EXPECT_FALSE(Sms::send(h, "", std::nullopt, "nowhere", {}));
    EXPECT_FALSE(Sms::send(h, std::string(257, '1'), std::nullopt, "too long", {}));
    EXPECT_TRUE(Sms::close(h));
    EXPECT_FALSE(Sms::send(h, "+15550002222", std::nullopt, "closed", {}));

    auto out = SimulatedDevice::smsOutbox();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].destination, "+15550002222");
    EXPECT_EQ(out[0].text, "MOVIE 42");
    EXPECT_TRUE(out[0].options.statusReport);
    // The test never sets the class, so this is what a message carries by default.
    EXPECT_EQ(out[0].options.messageClass, SMS_MESSAGE_CLASS_1);
    EXPECT_EQ(out[1].serviceCentre, "+15550009999");
}

TEST_F(SimulatedDeviceTest, TheUniqueIdDependsOnDeviceAndApplication)
{
    auto a = DeviceIdentity::uniqueId("application-one", 1);
    auto b = DeviceIdentity::uniqueId("application-two", 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    // The same application data on the same device gives the same id again, so the id can be
    // recomputed and need not be stored.
    EXPECT_EQ(*a, *DeviceIdentity::uniqueId("application-one", 1));
    // Five bytes of application data are too few, while the eight used in the failure test are
    // enough. Version 1 is accepted and 2 is not.
    EXPECT_FALSE(DeviceIdentity::uniqueId("short", 1));
    EXPECT_FALSE(DeviceIdentity::uniqueId("application-one", 2));
    DeviceProfile other;
    // Only the device secret changes here, so the differing id shows that it takes part in the
    // computation.
    other.deviceSecret = "another phone";
    SimulatedDevice::configure(other);
    EXPECT_NE(*DeviceIdentity::uniqueId("application-one", 1), *a);
}

TEST_F(SimulatedDeviceTest, GuidsAreFreshBracedUpperCaseText)
{
    // The fixed 4 and the group [89AB] are the version and variant digits of a random UUID.
    // regex_match must cover the whole text, so the braces are required and nothing may follow
    // them.
    std::regex form(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string g = createGuidText();
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Shell, RecordsWebAddressesAndRefusesEverythingElse)
{
    // Record mode notes addresses instead of starting a program. The list is shared static state,
    // so it is emptied first to make the final comparison exact.
    Shell::setMode(Shell::Mode::Record);
    Shell::clearOpenedURLs();
    // The scheme is matched without regard to case, and an accepted address is recorded unchanged,
    // capitals and space included.
    for (const char* good : {"http://example.com/a?b=c", "HTTPS://example.com/x y"})
        EXPECT_TRUE(Shell::openURL(good)) << good;
    // The check is on the exact start of the text: a leading space or dash, a longer scheme such
    // as "httpx" and a scheme with nothing after it are all refused.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "http://", "ftp://example.com", "",
                            "-http://x", " https://x", "mailto:a@b.c", "httpx://example.com"})
        EXPECT_FALSE(Shell::openURL(bad)) << bad;
    EXPECT_FALSE(Shell::openURL(std::string_view("http://a\0b", 10)));
    EXPECT_EQ(Shell::openedURLs(), (std::vector<std::string>{"http://example.com/a?b=c", "HTTPS://example.com/x y"}));
}

TEST(Shell, StartsTheOpenerWithTheAddressAsItsOneArgumentAndNoShell)
{
    auto dir = std::filesystem::temp_directory_path() / ("zorvetta-opener-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto script = dir / "xdg-open";
    // Stands in for the system's opener by coming first in PATH. It writes the argument count and
    // the first argument to a temporary name and then renames it, so the awaited file never
    // appears half written.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // Full of characters that a shell would split on or expand. The address must reach the script
    // as one argument with each of them intact.
    const std::string url = "http://example.com/a;touch${IFS}" + dir.string() + "/pwned`id`$(id) 'q' \"d\"";
    Shell::setMode(Shell::Mode::Start);
    EXPECT_TRUE(Shell::openURL(url));
    EXPECT_FALSE(Shell::openURL("file:///etc/passwd"));
    // Back to recording, so that later tests in this process start no program.
    Shell::setMode(Shell::Mode::Record);
    setenv("PATH", oldPath.c_str(), 1);

    auto args = dir / "xdg-open.args";
    // The opener runs as a process of its own, so its output is polled for up to 500 times 10 ms,
    // about five seconds. If it never comes, the read below gives an empty string and the
    // comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
        usleep(10000);
    std::ifstream in(args);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    std::filesystem::remove_all(dir);
}

} // namespace
