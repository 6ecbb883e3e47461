// The default fixtures as a user of the service meets them: every stream address that a channel
// names is served by the service itself, and each package's preview plays without the package.
#include "Fixtures.h"
#include "MediaServer.h"
#include "Service.h"
#include "Variables.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Address {
    std::string scheme, host, path;
    int port = 0;
};

// "scheme://host:port/path?query" without the query; nothing parsed when it is not of that form.
Address parse(const std::string& url) {
    Address a;
    const size_t scheme = url.find("://");
    const size_t colon = url.find(':', scheme + 3);
    const size_t slash = url.find('/', scheme + 3);
    if (scheme == std::string::npos || colon == std::string::npos || slash == std::string::npos || colon > slash) {
        return a;
    }
    a.scheme = url.substr(0, scheme);
    a.host = url.substr(scheme + 3, colon - scheme - 3);
    a.port = std::atoi(url.substr(colon + 1, slash - colon - 1).c_str());
    a.path = url.substr(slash, url.find('?') - slash);
    return a;
}

// The status line of an RTSP DESCRIBE of the address, or what went wrong.
std::string describe(const std::string& url) {
    const Address a = parse(url);
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(a.port));
    timeval limit{10, 0};
    (void)setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (inet_pton(AF_INET, a.host.c_str(), &peer.sin_addr) != 1 ||
        ::connect(sock, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(sock);
        return "no connection";
    }
    const std::string request = "DESCRIBE " + url + " RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n\r\n";
    (void)::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[512];
    ssize_t got = 0;
    while (reply.find("\r\n") == std::string::npos && (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<size_t>(got));
    }
    ::close(sock);
    return reply.substr(0, reply.find("\r\n"));
}

struct DefaultFixtures : ::testing::Test {
    void SetUp() override {
        media = fs::temp_directory_path() / ("kelo-fixtures-media-" + std::to_string(::getpid()));
        kelosvc::Options options;
        options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
        options.mediaDir = media;
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        auto loaded = kelosvc::Fixtures::load(options.fixtures, error);
        ASSERT_TRUE(loaded) << error;
        fixtures = std::move(*loaded);
    }
    void TearDown() override {
        service.reset();
        fs::remove_all(media);
    }

    // Every channel's stream address as the service hands it out, with the channels naming it.
    std::map<std::string, std::set<int>> addresses() const {
        kelosvc::Variables vars;
        vars.set("clips", service->media()->clipsBase());
        vars.set("live", service->media()->liveBase());
        std::map<std::string, std::set<int>> found;
        for (const auto& [id, text] : fixtures.channels()) {
            pugi::xml_document channel;
            const std::string expanded = vars.expand(text);
            EXPECT_TRUE(channel.load_string(expanded.c_str())) << id;
            for (const auto& url : channel.child("lineupDetail").children("contentUrl")) {
                found[url.attribute("url").value()].insert(id);
            }
        }
        return found;
    }

    // The channels that the guide's line-ups list: the client plays their addresses by its
    // address rules, not as they stand.
    static std::set<int> listedInTheGuide() {
        std::set<int> ids;
        for (const auto& entry : fs::directory_iterator(fs::path(KELO_SERVICE_FIXTURES) / "default" / "lineups")) {
            pugi::xml_document lineup;
            if (entry.path().filename().string().rfind("mobile-", 0) == 0 && lineup.load_file(entry.path().c_str())) {
                for (const auto& channel : lineup.document_element().children("channel")) {
                    ids.insert(channel.attribute("id").as_int());
                }
            }
        }
        return ids;
    }

    fs::path media;
    std::unique_ptr<kelosvc::Service> service;
    kelosvc::Fixtures fixtures;
};

// Clips over HTTP, whole; a live channel in the two sizes the client asks for (the client adds
// "-240" or "-320" and a query to a live address). A clip that the guide lists is in the clip
// service's form, whose encoding the client chooses; any other address would get a size added.
TEST_F(DefaultFixtures, EveryStreamAddressIsServedByTheServiceItself) {
    const auto all = addresses();
    const std::set<int> listed = listedInTheGuide();
    EXPECT_GE(all.size(), 12u) << "every channel fixture names its stream";
    size_t generated = 0;
    for (const auto& [url, channels] : all) {
        const std::string who = url + " (channel " + std::to_string(*channels.begin()) + ")";
        const Address a = parse(url);
        generated = std::max(generated, channels.size());
        if (a.scheme == "http") {
            if (listed.count(*channels.begin()) != 0) {
                EXPECT_NE(url.find("/JBVoD/"), std::string::npos) << who;
                EXPECT_NE(url.find("?encoding-000"), std::string::npos) << who;
            }
            httplib::Client http(a.host, a.port);
            auto clip = http.Get(a.path + "?vid=1&encoding-001");
            ASSERT_TRUE(clip) << who;
            EXPECT_EQ(clip->status, 200) << who;
            EXPECT_EQ(clip->body.substr(0, 4), "OggS") << who;
        } else if (a.scheme == "rtsp") {
            for (const char* size : {"-240", "-320"}) {
                EXPECT_EQ(describe(url + size + "?vid=1"), "RTSP/1.0 200 OK") << who << size;
            }
        } else {
            ADD_FAILURE() << "an address the service cannot serve: " << who;
        }
    }
    EXPECT_GE(generated, 500u) << "the generated channels share one live channel";
}

// The check itself: an address on a port where nothing of the service listens is found.
TEST_F(DefaultFixtures, TheCheckFindsAnAddressNobodyServes) {
    EXPECT_EQ(describe("rtsp://127.0.0.1:1/live/news-240"), "no connection");
    EXPECT_EQ(describe(service->media()->liveBase() + "/live/nowhere-240"), "RTSP/1.0 404 Not Found");
}

// Each package's preview channel, named in the line-ups, gives its address to a user who holds
// no package.
TEST_F(DefaultFixtures, EachPackagePreviewPlaysWithoutThePackage) {
    std::set<std::string> previews;
    for (const auto& entry : fs::directory_iterator(fs::path(KELO_SERVICE_FIXTURES) / "default" / "lineups")) {
        pugi::xml_document lineup;
        ASSERT_TRUE(lineup.load_file(entry.path().c_str())) << entry.path();
        for (const auto& map : lineup.document_element().children("channelPackageMap")) {
            previews.insert(map.attribute("previewChannelId").value());
        }
    }
    ASSERT_FALSE(previews.empty());
    httplib::Client kelo("127.0.0.1", service->port());
    for (const std::string& id : previews) {
        auto answer = kelo.Post("/?action=kelotalk",
                                R"(<kelotalkRequest version="1.5" userId="nobody"><request><lineupDetailRequest )"
                                R"(userId="nobody" idList=")" + id + R"(" includeContentUrls="true"/></request></kelotalkRequest>)",
                                "application/xml");
        ASSERT_TRUE(answer) << id;
        EXPECT_NE(answer->body.find("<contentUrl url="), std::string::npos)
            << "preview " << id << ": " << answer->body;
    }
}

} // namespace
