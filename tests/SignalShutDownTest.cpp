// SIGTERM to a desktop run ends the client through its own shut-down, from the screen it is on
// and while a box is up that nobody answers. SDL's display-less video driver stands in for the
// desktop, where boxes wait for a person (a headless run answers them at once).
#include "ClientProcess.h"
#include "InstalledDevice.h"

#include "Service.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct SignalCase {
    const char* name;
    const char* fault;   // what the service does to the sign-in; null: nothing
    const char* boxText; // the box up when the signal comes; null: none
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalShutDown : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalShutDown, SigtermEndsTheRunThroughItsShutDown)
{
    const SignalCase& c = GetParam();
    const fs::path base = fs::path(ZORVETTA_BINARY_DIR) / "signal-shut-down" / c.name;
    fs::remove_all(base);
    fs::create_directories(base);
    kelosvc::Options options;
    options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    if (c.fault) {
        ASSERT_TRUE(service.command(c.fault, error)) << error;
    }
    // Past the first run and its data warning: the run signs in and opens the main menu by itself.
    ASSERT_TRUE(InstalledDevice::install(base / "root", "localhost:" + std::to_string(service.port()),
                                         {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}}, base / "scratch.db"));
    ClientProcess client;
    client.headless = false;
    ASSERT_TRUE(client.spawn({"--root", (base / "root").string(), "--media", "simulated"}, {"SDL_VIDEODRIVER=dummy"},
                             base / "client.log"));
    // The sign-in's answer (the error box follows it), or the main menu's line-up.
    const auto answered = [&] {
        const auto all = service.received();
        return std::any_of(all.begin(), all.end(), [&](const kelosvc::Received& r) {
            const auto& e = r.elements;
            return c.fault ? !r.faults.empty() : std::find(e.begin(), e.end(), "lineupRequest") != e.end();
        });
    };
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!answered() && client.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(answered()) << "see " << (base / "client.log");
    std::this_thread::sleep_for(1s); // the box is up, or the screen settled
    const size_t before = service.received().size();
    ASSERT_TRUE(client.signal(SIGTERM));
    EXPECT_EQ(client.waitForExit(15s), std::optional<int>(0)) << "see " << (base / "client.log");
    // The shut-down sends the waiting client log: that batch comes after the signal.
    const auto after = service.received();
    ASSERT_GT(after.size(), before);
    if (c.boxText) {
        EXPECT_NE(after.back().body.find(c.boxText), std::string::npos) << "the box's alert record is sent";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SignalShutDown, ::testing::Values(
    SignalCase{"main-menu", nullptr, nullptr},
    SignalCase{"sign-in-error-box", "exception * 704 The service is busy.", "The service is busy."}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
