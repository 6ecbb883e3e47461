/*
 * Tests the media side of the service at two levels. The first test gives collectStreams a piece
 * of text and checks which stream names it gathers, with no server running. The second starts a
 * whole service on the default fixtures, fetches clips over HTTP, and then asks the service itself
 * for a channel to see the clip address in its answer. The list of served paths grows with the
 * requests, so the order of the fetches in that test matters.
 */
#include "MediaServer.h"
#include "Service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <unistd.h>

namespace {

TEST(MediaServer, FindsTheStreamsThatFixturesName)
{
    kelosvc::MediaServer::Streams streams;
    // The repeated news address, once with a query, yields one name, and the JBVoD form yields the
    // bare file name. The path with "..", the address on another host and the empty clip name
    // yield nothing.
    kelosvc::MediaServer::collectStreams(R"(<contentUrl url="${live}/live/news"/> ${live}/live/sport-2 )"
                                         R"(${clips}/clips/welcome.ogv" ${clips}/clips/../x rtsp://other/live/x)"
                                         R"( ${clips}/clips/JBVoD/show.ogv?encoding-000)"
                                         R"( ${live}/live/news?vid=1 ${clips}/clips/)",
                                         streams);
    EXPECT_EQ(streams.live, (std::set<std::string>{"news", "sport-2"}));
    EXPECT_EQ(streams.clips, (std::set<std::string>{"show.ogv", "welcome.ogv"}));
}

TEST(MediaServer, ServesItsClipWholeAndNothingElseAndPutsItsAddressesIntoTheAnswers)
{
    // The process id in the folder name keeps test programs that run at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("kelo-media-" + std::to_string(::getpid()));
    kelosvc::Options options;
    options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
    options.mediaDir = dir;
    kelosvc::Service service(options);
    std::string error;
    ASSERT_TRUE(service.start(error)) << error;
    ASSERT_NE(service.media(), nullptr);
    const std::string clips = service.media()->clipsBase();
    httplib::Client http(clips);
    auto clip = http.Get("/clips/welcome.ogv");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->status, 200);
    EXPECT_EQ(clip->get_header_value("Accept-Ranges"), "none");
    EXPECT_EQ(clip->body.substr(0, 4), "OggS");
    EXPECT_LT(clip->body.size(), 200u * 1024) << "a small clip";
    // Only the first fetch has happened by now, so exactly one path is expected.
    EXPECT_EQ(service.media()->served(), std::vector<std::string>{"/clips/welcome.ogv"});
    auto onDemand = http.Get("/clips/JBVoD/welcome.ogv?vid=7&encoding-001");
    ASSERT_TRUE(onDemand);
    EXPECT_EQ(onDemand->status, 200) << "the clip service's form";
    EXPECT_EQ(onDemand->body, clip->body);
    for (const char* path : {"/clips/missing.ogv", "/clips/..", "/clips/%2e%2e%2fetc%2fpasswd", "/other"}) {
        auto refused = http.Get(path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
    }
    // The two entries are the plain fetch and the JBVoD fetch; the four paths answered with 404
    // must not be added.
    EXPECT_EQ(service.media()->served().size(), 2u) << "what was refused was not served";

    // The fixtures name the clip by a placeholder, so the full address can appear in this answer
    // only if the service filled in its own base.
    httplib::Client kelo("127.0.0.1", service.port());
    auto answer = kelo.Post("/?action=kelotalk",
                            R"(<kelotalkRequest version="1.5"><request><lineupDetailRequest idList="900" )"
                            R"(includeContentUrls="true"/></request></kelotalkRequest>)",
                            "text/xml");
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->body.find(clips + "/clips/welcome.ogv"), std::string::npos) << answer->body;
    service.stop();
    std::filesystem::remove_all(dir);
}

} // namespace
