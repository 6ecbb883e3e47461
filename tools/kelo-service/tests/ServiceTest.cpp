/*
 * Runs the service on a loopback port and talks to it with an HTTP client, checking the admin
 * endpoints, the records it keeps and the cases in which it refuses to start. A test builds a
 * Service from options, starts it, and then asks it for its port. Faults are queued through the
 * admin endpoint or the command method and used up by the batches that follow, so the order of the
 * posts decides which answer is bent.
 */
#include "Service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Serves both as a request body and as the exact text looked for in the raw request and the log
// file.
const std::string kBatch = "<kelotalkRequest version=\"1.5\"><request><breakTimerConfigRequest/></request></kelotalkRequest>";

kelosvc::Options options() {
    kelosvc::Options o;
    o.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    o.keepAliveSeconds = 1;
    return o;
}

TEST(Service, IsDrivenAndReadThroughItsAdminEndpoints)
{
    auto opts = options();
    // The process id keeps test runs going on at the same time from writing to one file.
    opts.logFile = std::filesystem::temp_directory_path() / ("kelo-service-" + std::to_string(::getpid()) + ".log");
    kelosvc::Service service(opts);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    httplib::Client http("127.0.0.1", service.port());

    auto bad = http.Post("/admin/fault", "frobnicate", "text/plain");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    ASSERT_EQ(http.Post("/admin/fault", "status 503", "text/plain")->status, 200);
    // The fault is good for one batch: this post takes the 503, and the same post right after it
    // gets the normal answer.
    EXPECT_EQ(http.Post("/?action=kelotalk&pad=0", kBatch, "application/xml")->status, 503);
    auto answer = http.Post("/?action=kelotalk&pad=0", kBatch, "application/xml");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("<breakTimerConfigResponse"), std::string::npos);
    EXPECT_EQ(http.Post("/?action=other", kBatch, "application/xml")->status, 404);

    const auto log = http.Get("/admin/log");
    ASSERT_TRUE(log);
    // Lines come in order of arrival. The admin posts were sent earlier, yet the 503 is the first
    // line, so they are not in this log.
    std::istringstream lines(log->body);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("status=503"), std::string::npos) << first;
    EXPECT_NE(first.find("fault=\"status 503\""), std::string::npos) << first;
    EXPECT_NE(second.find("requests=breakTimerConfigRequest"), std::string::npos) << second;
    const auto raw = http.Get("/admin/request/1");
    ASSERT_TRUE(raw);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(raw->body.rfind("POST /?action=kelotalk&pad=0 HTTP/1.1\r\n", 0), 0u);
    EXPECT_TRUE(raw->body.ends_with("\r\n\r\n" + kBatch));
    EXPECT_EQ(http.Get("/admin/request/99")->status, 404);

    ASSERT_EQ(http.Post("/admin/reset", "", "text/plain")->status, 200);
    EXPECT_TRUE(service.received().empty());
    service.stop();
    std::ifstream written(opts.logFile);
    std::stringstream text;
    text << written.rdbuf();
    // reset cleared the records in memory, but the file still holds the batch.
    EXPECT_NE(text.str().find(kBatch), std::string::npos);
    std::filesystem::remove(opts.logFile);
}

// A long run drops the records as it goes: what waits in the fault table stays, and so does the
// count of arrivals. One worker thread answers requests one after the other.
TEST(Service, ForgetsItsRecordsAndNothingElse)
{
    auto opts = options();
    opts.workers = 1;
    kelosvc::Service service(opts);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    ASSERT_TRUE(service.command("times 2 status 503", error)) << error;
    httplib::Client http("127.0.0.1", service.port());
    EXPECT_EQ(http.Post("/?action=kelotalk&pad=0", kBatch, "application/xml")->status, 503);
    ASSERT_EQ(service.received().size(), 1u);
    // One of the two uses is spent before this call and one after it, which shows that forgetting
    // leaves the fault table alone.
    service.forgetReceived();
    EXPECT_TRUE(service.received().empty());
    EXPECT_EQ(http.Post("/?action=kelotalk&pad=0", kBatch, "application/xml")->status, 503) << "the second fault";
    EXPECT_EQ(http.Post("/?action=kelotalk&pad=0", kBatch, "application/xml")->status, 200);
    // Three batches arrived and the first was forgotten, so two records remain, the older being
    // the second 503, while arrivals still counts 3.
    ASSERT_EQ(service.received().size(), 2u);
    EXPECT_EQ(service.received().front().status, 503);
    EXPECT_EQ(service.arrivals(), 3u);
}

// A purchase is kept even when the answer never reaches the client, as a real service would;
// the subscriptions are listed per user.
TEST(Service, KeepsAPurchaseWhoseAnswerWasDroppedAndListsItForItsUser)
{
    kelosvc::Service service(options());
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    httplib::Client http("127.0.0.1", service.port());
    ASSERT_EQ(http.Post("/admin/fault", "drop", "text/plain")->status, 200);
    const std::string buy = "<kelotalkRequest version=\"1.5\" userId=\"U3\"><request>"
                            "<subscribeRequest userId=\"U3\" packageName=\"zv.premium.movies\"/></request></kelotalkRequest>";
    // The client's result is empty when no answer came back, unlike an answer with an error
    // status.
    EXPECT_FALSE(http.Post("/?action=kelotalk&pad=0", buy, "application/xml"));
    const auto held = http.Get("/admin/subscriptions?user=U3");
    ASSERT_TRUE(held);
    // The package name is ended by a newline; a user who holds nothing gets an empty body.
    EXPECT_EQ(held->body, "zv.premium.movies\n");
    EXPECT_EQ(http.Get("/admin/subscriptions?user=U4")->body, "");
    EXPECT_EQ(service.subscriptions("U3"), std::vector<std::string>{"zv.premium.movies"});
}

TEST(Service, ServesLoopbackOnlyAndSaysWhyItCannotStart)
{
    for (const char* host : {"0.0.0.0", "192.168.1.1", "example.com"}) {
        auto o = options();
        o.host = host;
        kelosvc::Service service(o);
        std::string error;
        EXPECT_FALSE(service.start(error)) << host;
        EXPECT_FALSE(error.empty());
    }
    // A second service on a port in use is refused, not given a share of the first one's peers.
    kelosvc::Service first(options());
    std::string busy;
    ASSERT_TRUE(first.start(busy)) << busy;
    auto again = options();
    // Taken from the running service, so the port is certainly in use.
    again.port = first.port();
    kelosvc::Service second(again);
    EXPECT_FALSE(second.start(busy));
    EXPECT_NE(busy.find("cannot listen"), std::string::npos) << busy;

    auto o = options();
    o.fixtures = "/nonexistent";
    kelosvc::Service service(o);
    std::string error;
    EXPECT_FALSE(service.start(error));
    EXPECT_NE(error.find("/nonexistent"), std::string::npos);
}

} // namespace
