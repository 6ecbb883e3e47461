#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace kelosvc {

// The service's media, made at start from a test pattern: short clips (a few seconds of moving
// colour bars with a tone, Ogg Theora and Vorbis, a few tens of kilobytes) served over plain HTTP
// at /clips/<name> and, as on-demand channels name them, /clips/JBVoD/<name> (any query), and live channels (moving bars, a tone) over RTSP at /live/<channel> and its
// size variants /live/<channel>-240 and -320, all on loopback.
class MediaServer {
public:
    // The streams that fixture texts name: live channels as "${live}/live/<channel>", clips as
    // "${clips}/clips/<name>" or "${clips}/clips/JBVoD/<name>?...".
    struct Streams {
        std::set<std::string> live;
        std::set<std::string> clips;
    };

    static constexpr int clipSeconds = 3;
    static constexpr int clipFramesPerSecond = 15;
    static constexpr int clipWidth = 160;
    static constexpr int clipHeight = 120;

    MediaServer();
    ~MediaServer();
    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // Makes the named clips in dir (those missing) and starts both servers with them and the named
    // live channels; false with the reason.
    [[nodiscard]] bool start(const std::filesystem::path& dir, const Streams& streams, std::string& error);
    // Adds the streams that a fixture text names.
    static void collectStreams(std::string_view text, Streams& into);
    void stop();

    // The paths played so far, in order: "/clips/<name>" for each clip sent, "/live/<mount>" for
    // each start of a live channel's stream.
    [[nodiscard]] std::vector<std::string> served() const;

    // "http://127.0.0.1:port" and "rtsp://127.0.0.1:port".
    [[nodiscard]] std::string clipsBase() const;
    [[nodiscard]] std::string liveBase() const;

    // Writes a clip of the test pattern to path; false with the reason.
    [[nodiscard]] static bool makeClip(const std::filesystem::path& path, std::string& error);

private:
    struct Rtsp;
    struct Mount;
    void record(std::string path);

    mutable std::mutex lock_;
    std::vector<std::string> served_;
    std::unique_ptr<httplib::Server> http_;
    std::thread httpThread_;
    int httpPort_ = 0;
    std::unique_ptr<Rtsp> rtsp_;
};

} // namespace kelosvc
