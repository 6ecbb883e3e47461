/*
 * Runs the transport against a test service and follows its state from idle through an exchange to
 * complete or failed and back. A post only answers whether the exchange was started; the outcome
 * comes later as an event to the fixture's main window, so tests must pump messages before they
 * check it. Taking the body makes a completed transport idle, while a failed one needs
 * resetAfterFailure before it accepts another post. The bit rate measurement uses the same
 * transport but reports through an event of its own.
 */
#include "Network.h"

#include "Service.h"
#include "SpineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A small request whose answer can be recognised by the breakTimerConfigResponse element in the
// body.
const char* const kBatch = "<kelotalkRequest version=\"1.5\">\n <request>\n  <breakTimerConfigRequest/></request></kelotalkRequest>";
const char* const kPath = "/?action=kelotalk&pad=0";

// A test that needs a different service takes these settings, changes its copy and starts its own,
// as the test with the short bit rate file does.
kelosvc::Options serviceOptions() {
    kelosvc::Options options;
    options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    options.keepAliveSeconds = 1;
    options.bitRateBytesPerSecond = 50'000'000;
    return options;
}

// The transport against the test service, with the main window of the spine fixture taking the
// events it posts.
class NetworkAgainstService : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        std::string error;
        ASSERT_TRUE(service.start(error)) << error;
        network = std::make_unique<Network>(service.hostAndPort());
    }
    void TearDown() override {
        // The transport goes before the service it talks to and before the base class takes down
        // the window that receives its events.
        network.reset();
        service.stop();
        SpineFixture::TearDown();
    }

    // Dispatches messages until one of the events arrives or 20 s pass; the event's count.
    size_t waitFor(std::initializer_list<unsigned> events) {
        // The deadline uses the real clock, since the exchange takes real time while the program's
        // virtual clock stands still.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            plat::pumpUntilIdle();
            size_t n = 0;
            for (unsigned e : events) {
                // This counts everything kept since seen was last cleared, so an old event ends
                // the wait at once. Clear seen before waiting for a second exchange.
                n += seenOf(e).size();
            }
            // After a timeout the result is 0, which the callers' comparison with 1 reports as a
            // failure.
            if (n > 0 || std::chrono::steady_clock::now() > deadline) {
                return n;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    // True when the service accepted the command. The result must be checked, because otherwise a
    // test could run against a service without the fault it is meant to meet.
    [[nodiscard]] bool fault(const char* command) {
        std::string error;
        return service.command(command, error);
    }

    // Declared before the transport, so member destruction also removes the transport first.
    kelosvc::Service service{serviceOptions()};
    std::unique_ptr<Network> network;
};

TEST_F(NetworkAgainstService, HandsOverTheWholeBodyOnceAndIsIdleAgain)
{
    EXPECT_EQ(network->getLastRequestBuffer(), nullptr);
    ASSERT_EQ(network->post(kPath, kBatch), 0);
    EXPECT_EQ(network->post(kPath, kBatch), 1) << "one exchange at a time";
    EXPECT_EQ(network->getLastRequestBuffer(), nullptr) << "not complete yet";
    ASSERT_EQ(waitFor({EVENT_REQUEST_COMPLETE, EVENT_REQUEST_FAILED}), 1u);
    ASSERT_EQ(seenOf(EVENT_REQUEST_COMPLETE).size(), 1u);
    EXPECT_EQ(network->getStatus(), Network::NETWORK_COMPLETE);
    // The caller becomes the owner of the array and must free it with delete[]. Taking it also
    // returns the transport to idle, and a second call gives null.
    std::unique_ptr<char[]> body(network->getLastRequestBuffer());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(network->getStatus(), Network::NETWORK_IDLE);
    // The body ends with a zero that the length does not count.
    EXPECT_EQ(std::strlen(body.get()), network->getLastRequestLength());
    EXPECT_NE(std::strstr(body.get(), "<breakTimerConfigResponse"), nullptr);
    EXPECT_EQ(network->getLastRequestBuffer(), nullptr);
    // The post that was refused above must not have reached the service.
    EXPECT_EQ(service.received().size(), 1u);
}

struct FailureCase {
    const char* command;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.command; }

class NetworkFailures : public NetworkAgainstService, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NetworkFailures, PostOneFailureAndRecover)
{
    ASSERT_TRUE(fault(GetParam().command));
    // Even with a fault waiting, post answers 0, because the exchange can be started. The fault
    // shows only in the event.
    ASSERT_EQ(network->post(kPath, kBatch), 0);
    ASSERT_EQ(waitFor({EVENT_REQUEST_COMPLETE, EVENT_REQUEST_FAILED}), 1u);
    EXPECT_EQ(seenOf(EVENT_REQUEST_FAILED).size(), 1u);
    EXPECT_EQ(network->getStatus(), Network::NETWORK_FAILED);
    EXPECT_EQ(network->getLastRequestBuffer(), nullptr);
    EXPECT_EQ(network->post(kPath, kBatch), 1) << "a failed transport takes nothing until it is reset";
    // The reset succeeds once; with no failure left to clear it answers false.
    ASSERT_TRUE(network->resetAfterFailure());
    EXPECT_FALSE(network->resetAfterFailure());
    seen.clear();
    // The fault was used up by the first answer, so the same request now goes through.
    ASSERT_EQ(network->post(kPath, kBatch), 0);
    ASSERT_EQ(waitFor({EVENT_REQUEST_COMPLETE, EVENT_REQUEST_FAILED}), 1u);
    EXPECT_EQ(seenOf(EVENT_REQUEST_COMPLETE).size(), 1u);
    delete[] network->getLastRequestBuffer();
}

// The number after the second announce is the largest that 64 bits can hold, so adding even one
// byte to it wraps round to 0.
INSTANTIATE_TEST_SUITE_P(Faults, NetworkFailures, ::testing::Values(
    FailureCase{"status 500"},
    FailureCase{"status 302"},
    FailureCase{"drop"},
    FailureCase{"truncate 50"},
    FailureCase{"chunked"},                        // no Content-Length
    FailureCase{"announce 0"},
    FailureCase{"announce 18446744073709551615"},  // does not fit the buffer arithmetic
    FailureCase{"oversize 9000000"}),              // over the body limit
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "status 500" becomes
        // status_500.
        std::string name = info.param.command;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(NetworkAgainstService, MeasuresItsOwnDownloadOnly)
{
    // An exchange of another transport of the process goes on unmeasured beside the test.
    Network other(service.hostAndPort());
    ASSERT_EQ(network->measureBitRate("dev/test/bitrate_test_file_Bindings.dll"), 0);
    EXPECT_TRUE(network->isMeasuring());
    EXPECT_FALSE(other.isMeasuring());
    ASSERT_EQ(other.post(kPath, kBatch), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Both events are needed here, and waitFor would return at the first of them.
    while ((seenOf(EVENT_BITRATE).empty() || seenOf(EVENT_REQUEST_COMPLETE).empty()) &&
           std::chrono::steady_clock::now() < deadline) {
        plat::pumpUntilIdle();
        std::this_thread::sleep_for(1ms);
    }
    const auto rates = seenOf(EVENT_BITRATE);
    ASSERT_EQ(rates.size(), 1u);
    // The virtual clock stands still, so the test ends by its byte limit with no time passed.
    EXPECT_GT(static_cast<long>(rates[0].wParam), 0);
    EXPECT_EQ(seenOf(EVENT_REQUEST_COMPLETE).size(), 1u) << "the other transport's exchange only";
    EXPECT_TRUE(seenOf(EVENT_REQUEST_FAILED).empty());
    EXPECT_FALSE(network->isMeasuring());
    // Nobody has taken this body yet, so it is fetched only to be freed.
    delete[] other.getLastRequestBuffer();
}

TEST_F(NetworkAgainstService, ATestFileThatEndsEarlyGivesNoFigureAndLeavesTheTransportIdle)
{
    auto options = serviceOptions();
    // The file ends after 5000 bytes, before the measurement has reached its own byte limit, so
    // there is no figure to report.
    options.bitRateBytes = 5000;
    kelosvc::Service small(options);
    std::string error;
    ASSERT_TRUE(small.start(error)) << error;
    Network tester(small.hostAndPort());
    // Whatever the transport was doing, the test starts.
    ASSERT_TRUE(small.command("slow 3000", error)) << error;
    // The slow answer keeps this exchange busy, so the measurement has to break it off. The checks
    // at the end show that the abandoned exchange posts neither a complete nor a failed event.
    ASSERT_EQ(tester.post(kPath, kBatch), 0);
    ASSERT_NE(tester.getStatus(), Network::NETWORK_IDLE);
    ASSERT_EQ(tester.measureBitRate("dev/test/bitrate_test_file_Bindings.dll"), 0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // No event is expected, so the loop watches the measuring state instead of the messages.
    while (tester.isMeasuring() && std::chrono::steady_clock::now() < deadline) {
        plat::pumpUntilIdle();
        std::this_thread::sleep_for(1ms);
    }
    // Pumps once more, so that an event posted just as the measurement ended would still be
    // counted below.
    plat::pumpUntilIdle();
    EXPECT_FALSE(tester.isMeasuring());
    EXPECT_EQ(tester.getStatus(), Network::NETWORK_IDLE);
    EXPECT_TRUE(seenOf(EVENT_BITRATE).empty());
    EXPECT_TRUE(seenOf(EVENT_REQUEST_COMPLETE).empty());
    EXPECT_TRUE(seenOf(EVENT_REQUEST_FAILED).empty());
}

TEST(NetworkHost, ChoosesTlsByPortAndRefusesABadHostText)
{
    struct Case {
        const char* host;
        bool secure;
        int answer; // of a post: 0 connected (not sent here), 1 never opened, 2 no connection
    };
    // A port that is missing, zero, above 65535 or not a number gives 1, and an unusable host
    // before a good port gives 2. No service is started here, so being connected means that the
    // host text was accepted, not that a server answered.
    for (const Case& c : {Case{"localhost:33443", true, 0}, Case{"localhost:80", false, 0},
                          Case{"[::1]:33443", true, 0}, Case{"localhost", false, 1}, Case{"localhost:0", false, 1},
                          Case{"localhost:65536", false, 1}, Case{"localhost:8o", false, 1},
                          Case{"bad host:80", false, 2}, Case{":80", false, 2}}) {
        Network network(c.host);
        EXPECT_EQ(network.isSecure(), c.secure) << c.host;
        EXPECT_EQ(network.isConnected(), c.answer == 0) << c.host;
        if (c.answer != 0) {
            EXPECT_EQ(network.post(kPath, kBatch), c.answer) << c.host;
            // The measurement answers 2 for both kinds of failure, although post tells them apart.
            EXPECT_EQ(network.measureBitRate("x"), 2) << c.host;
        }
    }
}

} // namespace
