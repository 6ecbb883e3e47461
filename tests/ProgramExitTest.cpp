// How the zorvetta program ends, as a script or a person at a terminal meets it: its exit code
// and the first line it writes to standard error, for each way a headless run can end.
#include "ClientProcess.h"
#include "InstalledDevice.h"

#include "Service.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program's first line on standard error that is its own ("zorvetta: ..."), or "" when none.
std::string firstOwnLine(const fs::path& log)
{
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("zorvetta: ", 0) == 0)
            return line;
    return "";
}

// Everything the program wrote before its first own line.
std::string before(const fs::path& log, const std::string& line)
{
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return line.empty() ? text : text.substr(0, text.find(line));
}

struct ProgramExit : ::testing::Test {
    void SetUp() override
    {
        base = fs::path(ZORVETTA_BINARY_DIR) / ("program-exit-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
        kelosvc::Options options;
        options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        std::ofstream(base / "exit.txt") << "wait 300\nkey F1\n"; // the data warning's "Exit"
    }
    void TearDown() override
    {
        service.reset();
        fs::remove_all(base);
    }
    // A device root on the test service, or at a port where nothing listens; not the first run
    // and without the data warning when signIn, so that the sign-in starts at once.
    fs::path installed(const std::string& name, bool signIn, bool reachable = true)
    {
        const fs::path root = base / name;
        std::map<std::string, std::string> settings;
        if (signIn)
            settings = {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}};
        const std::string host = reachable ? "127.0.0.1:" + std::to_string(service->port()) : "127.0.0.1:1";
        EXPECT_TRUE(InstalledDevice::install(root, host, settings, base / "scratch.db"));
        return root;
    }

    fs::path base;
    std::unique_ptr<kelosvc::Service> service;
};

TEST_F(ProgramExit, EachEndHasItsCodeAndItsFirstLine)
{
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> arguments; // after --headless --frames DIR
        int code;
        const char* line; // how the first own line of standard error starts; "" for none
    };
    ClientProcess first; // the running instance of the second-instance case
    const Case cases[] = {
        {"a normal end", [&] { return std::vector<std::string>{"--root", installed("normal", false).string(),
                                                               "--input", (base / "exit.txt").string()}; },
         0, ""},
        {"a root that is a file",
         [&] {
             std::ofstream(base / "file") << "not a folder";
             return std::vector<std::string>{"--root", (base / "file").string()};
         },
         1, "zorvetta: the device root "},
        {"a root below a file", [&] { return std::vector<std::string>{"--root", (base / "file" / "root").string()}; },
         1, "zorvetta: the device root "},
        {"a bad argument", [] { return std::vector<std::string>{"--size", "1x1"}; }, 2,
         "zorvetta: unsupported display size '1x1'"},
        {"no service", [&] { return std::vector<std::string>{"--root", installed("away", true, false).string()}; },
         3, "zorvetta: the sign-in failed"},
        {"a refused sign-in",
         [&] {
             std::string error;
             EXPECT_TRUE(service->command("exception authorizationRequest 12 Suspended", error)) << error;
             return std::vector<std::string>{"--root", installed("refused", true).string()};
         },
         3, "zorvetta: the sign-in failed: Suspended"},
        {"a second instance",
         [&] {
             const fs::path root = installed("twice", false);
             EXPECT_TRUE(first.start({"--root", root.string(), "--media", "simulated"}, {}, base / "first-frames",
                                     base / "first.log"));
             EXPECT_TRUE(first.waitForFrame([](const plat::Surface&) { return true; }, 30s)) << "the first runs";
             return std::vector<std::string>{"--root", root.string()};
         },
         0, "zorvetta: Zorvetta already runs on this device root"},
    };
    for (const Case& c : cases) {
        ClientProcess client;
        std::vector<std::string> arguments = c.arguments();
        arguments.insert(arguments.end(), {"--media", "simulated"});
        const fs::path log = base / (std::string(c.name) + ".log");
        ASSERT_TRUE(client.start(arguments, {}, base / "frames", log)) << c.name;
        const std::optional<int> code = client.waitForExit(60s);
        const std::string line = firstOwnLine(log);
        EXPECT_EQ(code, c.code) << c.name << ":\n" << before(log, "");
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << c.name << ": " << line;
        if (*c.line == '\0') {
            EXPECT_EQ(line, "") << c.name;
        }
        // The cause comes first: nothing about settings or the skin setting before it.
        EXPECT_EQ(before(log, line).find(": "), std::string::npos) << c.name << ":\n" << before(log, line);
    }
    EXPECT_TRUE(first.running()) << "the first instance runs on";
}

} // namespace

namespace {

// A desktop run (on SDL's display-less driver) where no audio output opens: one line says the run
// is silent, and the audio libraries' probing says nothing.
TEST_F(ProgramExit, ADesktopRunWithoutSoundSaysItIsSilentAndNothingMore)
{
    const fs::path noDevices = base / "no-sound-devices.conf";
    std::ofstream(noDevices) << "# no sound devices\n";
    ClientProcess client;
    client.headless = false;
    const fs::path log = base / "silent.log";
    ASSERT_TRUE(client.start({"--root", installed("silent", false).string()},
                             {"SDL_VIDEODRIVER=dummy", "ALSA_CONFIG_PATH=" + noDevices.string(),
                              "PULSE_SERVER=unix:" + (base / "no-pulse").string(), "JACK_NO_START_SERVER=1"},
                             base / "frames", log));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (firstOwnLine(log).empty() && client.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(500ms); // anything the probing wrote after the line
    ASSERT_TRUE(client.running());
    (void)::kill(client.processId(), SIGTERM);
    EXPECT_EQ(client.waitForExit(30s), 0);
    std::ifstream in(log);
    std::vector<std::string> own, probing;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("zorvetta: ", 0) == 0)
            own.push_back(line);
        for (const char* library : {"ALSA lib", "AL lib", "[ALSOFT]"})
            if (line.rfind(library, 0) == 0)
                probing.push_back(line);
    }
    EXPECT_TRUE(probing.empty()) << probing.front();
    EXPECT_EQ(own, std::vector<std::string>{"zorvetta: no audio output can be opened; this run is silent"});
}

} // namespace
