// CPU time per picture of the real media engine playing the test service's clip headless into a
// 240x180 video window, on a blocking message loop as the client runs, against a bare GStreamer
// program in the same process that plays the same clip through the same pipeline (playbin,
// videoconvert to BGRx into an appsink that keeps two, sound into a synchronised fakesink) and
// scales each picture to 240x180 (nearest pixel, a column table) as the engine does. The two
// sides take turns, one play each; printed are each side's median and the median of the pairs'
// ratios. Usage: player [PAIRS] (8 when not given).
#include "MediaServer.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Surface.h"
#include "plat/Timer.h"
#include "plat/Window.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr unsigned kDeadlineMs = 20000;

// Counts the CPU time of all the process's threads, so decoding on another thread is included
// while time spent asleep is not.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One play's CPU time per picture in microseconds, and its pictures.
struct Play {
    double usPerPicture = 0;
    uint64_t pictures = 0;
};

// The end of the clip ends the loop.
struct EndWatch final : plat::MediaEvents {
    void buffering(bool) override {}
    void playStateChange(int state) override
    {
        if (state == plat::MEDIA_STATE_ENDED)
            plat::postQuitMessage(0);
    }
};

plat::LRESULT hostProcedure(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
{
    if (m == plat::WM_TIMER)
        plat::postQuitMessage(1); // the clip did not end in time
    return plat::defWindowProc(w, m, wp, lp);
}

class ClientSide {
public:
    ClientSide()
    {
        plat::WindowClass windowClass;
        windowClass.name = "BenchHost";
        windowClass.procedure = hostProcedure;
        (void)plat::registerClass(windowClass);
        host_ = plat::createWindow(0, "BenchHost", "", plat::WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        player_ = plat::MediaPlayer::create(host_, &events_);
    }
    bool ready() const { return player_ != nullptr; }

    Play play(const std::string& clip)
    {
        const uint64_t before = player_->framesDrawn();
        const double cpuBefore = cpuSeconds();
        (void)plat::setTimer(host_, 1, kDeadlineMs, nullptr);
        (void)player_->open(clip);
        plat::Msg msg;
        while (plat::getMessage(msg))
            plat::dispatchMessage(msg);
        const double cpu = cpuSeconds() - cpuBefore;
        (void)plat::killTimer(host_, 1);
        player_->stop();
        const uint64_t drawn = player_->framesDrawn() - before;
        return {drawn ? cpu / static_cast<double>(drawn) * 1e6 : 0, drawn};
    }

private:
    EndWatch events_;
    plat::HWND host_ = nullptr;
    std::unique_ptr<plat::MediaPlayer> player_;
};

// The least a player does with each picture: maps it and scales it into the rectangle. The
// pipeline is made once and kept, as the engine keeps its own.
class BareSide {
public:
    BareSide()
    {
        playbin_ = gst_element_factory_make("playbin", nullptr);
        gst_object_ref_sink(playbin_);
        GstElement* video =
            gst_parse_bin_from_description("videoconvert ! video/x-raw,format=BGRx ! appsink name=frames", TRUE, nullptr);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(video), "frames");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        g_object_set(sink, "max-buffers", 2u, "drop", TRUE, "sync", TRUE, nullptr);
        gst_object_unref(sink);
        GstElement* audio = gst_element_factory_make("fakesink", nullptr);
        g_object_set(audio, "sync", TRUE, nullptr);
        g_object_set(playbin_, "video-sink", video, "audio-sink", audio, nullptr);
        bus_ = gst_element_get_bus(playbin_);
    }
    ~BareSide()
    {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(bus_);
        gst_object_unref(playbin_);
    }
    BareSide(const BareSide&) = delete;
    BareSide& operator=(const BareSide&) = delete;

    Play play(const std::string& clip)
    {
        pictures_ = 0;
        const double cpuBefore = cpuSeconds();
        g_object_set(playbin_, "uri", clip.c_str(), nullptr);
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
        GstMessage* end = gst_bus_timed_pop_filtered(bus_, kDeadlineMs * GST_MSECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (end)
            gst_message_unref(end);
        gst_element_set_state(playbin_, GST_STATE_NULL);
        const double cpu = cpuSeconds() - cpuBefore;
        return {pictures_ ? cpu / static_cast<double>(pictures_) * 1e6 : 0, pictures_};
    }

private:
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data)
    {
        auto* self = static_cast<BareSide*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
        int width = 0;
        int height = 0;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_structure_get_int(format, "width", &width) && gst_structure_get_int(format, "height", &height) &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            self->scale(reinterpret_cast<const uint32_t*>(map.data), width, height);
            gst_buffer_unmap(buffer, &map);
            ++self->pictures_;
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // The clip's shape is the rectangle's, so the picture fills it.
    void scale(const uint32_t* from, int width, int height)
    {
        if (static_cast<int>(columns_.size()) != kWidth || width != width_) {
            columns_.resize(kWidth);
            for (int x = 0; x < kWidth; ++x)
                columns_[x] = x * width / kWidth;
            width_ = width;
        }
        for (int y = 0; y < kHeight; ++y) {
            const uint32_t* in = from + static_cast<size_t>(y * height / kHeight) * static_cast<size_t>(width);
            uint32_t* out = target_.row(y);
            for (int x = 0; x < kWidth; ++x)
                out[x] = in[columns_[x]] | 0xFF000000u;
        }
    }

    GstElement* playbin_ = nullptr;
    GstBus* bus_ = nullptr;
    plat::Surface target_{kWidth, kHeight};
    std::vector<int> columns_;
    int width_ = 0;
    uint64_t pictures_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    kelosvc::MediaServer media;
    std::string why;
    if (!media.start(std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-media", {{}, {"welcome.ogv"}}, why) ||
        !plat::selectMediaEngine(plat::MediaEngine::Real, &why)) {
        std::fprintf(stderr, "player: %s\n", why.c_str());
        return 1;
    }
    const std::string clip = media.clipsBase() + "/clips/welcome.ogv";
    ClientSide client;
    BareSide bare;
    if (!client.ready()) {
        std::fprintf(stderr, "player: no media player\n");
        return 1;
    }
    (void)client.play(clip); // both warm: the clip served once, the plug-ins loaded
    (void)bare.play(clip);
    std::vector<double> clientUs, bareUs, ratios;
    uint64_t clientPictures = 0, barePictures = 0;
    for (int i = 0; i < pairs; ++i) {
        const Play c = client.play(clip);
        const Play b = bare.play(clip);
        if (c.pictures == 0 || b.pictures == 0) {
            std::fprintf(stderr, "player: a play showed no picture\n");
            return 1;
        }
        clientUs.push_back(c.usPerPicture);
        bareUs.push_back(b.usPerPicture);
        ratios.push_back(c.usPerPicture / b.usPerPicture);
        clientPictures += c.pictures;
        barePictures += b.pictures;
    }
    const double clipPictures = kelosvc::MediaServer::clipSeconds * kelosvc::MediaServer::clipFramesPerSecond;
    std::printf("client: median %.1f us CPU per picture, %.0f%% of the clip's pictures drawn\n", median(clientUs),
                100.0 * static_cast<double>(clientPictures) / pairs / clipPictures);
    std::printf("bare GStreamer: median %.1f us CPU per picture, %.0f%% of the clip's pictures drawn\n",
                median(bareUs), 100.0 * static_cast<double>(barePictures) / pairs / clipPictures);
    std::printf("the ratio is the median of %d pairs' ratios\n", pairs);
    std::printf("ratio player/bare-gstreamer: %.2f\n", median(ratios));
    return 0;
}
