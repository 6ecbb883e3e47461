#include "MediaBackend.h"
#include "plat/MessageLoop.h"
#include "plat/Presentation.h"
#include "plat/Window.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The real engine: GStreamer's playbin decodes the stream; its pictures come out of an appsink as
// 32-bit pixels, the newest one is kept as it came (no copy), and it is scaled into the video
// window on the UI thread. The bus is read by a thread of the player's own, which sleeps until a
// message comes and only posts to the video window. Buffering is
// reported the same way for every stream: a start, then an end with the progress at 100 once the
// pipeline plays, also for live streams that GStreamer never reports as buffering.

namespace plat {

namespace {

// While one lives, the leak checker of a sanitizer build leaves out what is allocated on this thread.
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
#endif
};

// Whether GStreamer started, with the reason when it did not (once per process).
bool startGstreamer(std::string* why)
{
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        // The media libraries read GLib's settings (the network's proxy among them); kept in
        // memory, they write nothing outside the device root, as dconf would under the home folder.
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        // OpenAL, which GStreamer may try for sound, reports each output it cannot open on standard
        // error; quiet unless its own setting asks. ALSA's messages go to GStreamer's log, where its
        // ALSA plugin sends them.
        g_setenv("ALSOFT_LOGLEVEL", "0", FALSE);
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            failure = error ? error->message : "GStreamer did not start";
            g_clear_error(&error);
            return;
        }
        for (const char* element : {"playbin", "appsink", "videoconvert", "fakesink"}) {
            GstElementFactory* factory = gst_element_factory_find(element);
            if (!factory) {
                failure = std::string("GStreamer has no ") + element;
                return;
            }
            gst_object_unref(factory);
        }
    });
    if (why)
        *why = failure;
    return failure.empty();
}

class RealMediaBackend final : public MediaBackend {
public:
    explicit RealMediaBackend(MediaPlayer& player) : player_(player) {}

    bool start()
    {
        playbin_ = gst_element_factory_make("playbin", nullptr);
        if (!playbin_)
            return false;
        gst_object_ref_sink(playbin_);
        GError* error = nullptr;
        GstElement* video = gst_parse_bin_from_description(
            "videoconvert ! video/x-raw,format=BGRx ! appsink name=frames", TRUE, &error);
        if (!video) {
            std::fprintf(stderr, "media: %s\n", error ? error->message : "no video sink");
            g_clear_error(&error);
            return false;
        }
        GstElement* sink = gst_bin_get_by_name(GST_BIN(video), "frames");
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        g_object_set(sink, "max-buffers", 2u, "drop", TRUE, "sync", TRUE, nullptr);
        gst_object_unref(sink);
        const bool headless = presentationKind() == PresentationKind::Headless;
        GstElement* audio = gst_element_factory_make(headless ? "fakesink" : "autoaudiosink", nullptr);
        if (headless && audio)
            g_object_set(audio, "sync", TRUE, nullptr);
        g_object_set(playbin_, "video-sink", video, nullptr);
        if (audio)
            g_object_set(playbin_, "audio-sink", audio, nullptr);
        bus_ = gst_element_get_bus(playbin_);
        busThread_ = std::thread([this] { readBus(); });
        return true;
    }

    ~RealMediaBackend() override
    {
        quit_ = true;
        if (busThread_.joinable()) {
            gst_bus_post(bus_, gst_message_new_application(nullptr, gst_structure_new_empty("quit")));
            busThread_.join();
        }
        if (playbin_)
            gst_element_set_state(playbin_, GST_STATE_NULL);
        if (bus_)
            gst_object_unref(bus_);
        if (playbin_) {
            // Disposing a pipeline that played leaves GLib a little bookkeeping of objects that
            // GStreamer keeps alive; it is theirs, so the leak checker does not count it.
            [[maybe_unused]] const LeakCheckPause pause;
            gst_object_unref(playbin_);
        }
        if (picture_)
            gst_sample_unref(picture_);
    }

    void open(const std::string& url, uint64_t serial) override
    {
        std::lock_guard guard(lock_);
        reset();
        serial_ = serial;
        g_object_set(playbin_, "uri", url.c_str(), nullptr);
        if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_NO_PREROLL) {
            live_ = true;
            gst_element_set_state(playbin_, GST_STATE_PLAYING);
        }
    }

    void stop() override
    {
        std::lock_guard guard(lock_);
        reset();
    }

    void setVolume(int volume, bool mute) override
    {
        g_object_set(playbin_, "volume", volume / 100.0, "mute", mute ? TRUE : FALSE, nullptr);
    }

    void setMaxBandwidth(long bitsPerSecond) override
    {
        g_object_set(playbin_, "connection-speed", static_cast<guint64>(bitsPerSecond / 1000), nullptr);
    }

    long bufferingProgress() const override { return progress_; }

    uint64_t framesDrawn() const override { return framesDrawn_; }

    void handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) override
    {
        const uint64_t serial = static_cast<uint64_t>(wParam);
        if (message == MEDIA_MSG_BUFFERING)
            player_.deliverBuffering(serial, lParam != 0);
        else if (message == MEDIA_MSG_STATE)
            player_.deliverPlayState(serial, static_cast<int>(lParam));
        else if (message == MEDIA_MSG_FRAME)
            drawFrame(serial);
    }

private:
    // Back to an idle pipeline with nothing of the last stream waiting. Lock held.
    void reset()
    {
        gst_bus_set_flushing(bus_, TRUE);
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_bus_set_flushing(bus_, FALSE);
        {
            std::lock_guard guard(frameLock_);
            if (picture_)
                gst_sample_unref(std::exchange(picture_, nullptr));
        }
        serial_ = 0;
        progress_ = 0;
        buffering_ = false;
        started_ = false;
        live_ = false;
    }

    void post(unsigned message, LPARAM value)
    {
        (void)postMessage(player_.videoWindow(), message, static_cast<WPARAM>(serial_), value);
    }

    void readBus()
    {
        while (!quit_) {
            GstMessage* message = gst_bus_timed_pop(bus_, GST_CLOCK_TIME_NONE);
            if (!message)
                continue;
            {
                std::lock_guard guard(lock_);
                if (serial_ != 0)
                    handleBus(message);
            }
            gst_message_unref(message);
        }
    }

    // One bus message of the current stream. Lock held.
    void handleBus(GstMessage* message)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_BUFFERING: {
            gint percent = 0;
            gst_message_parse_buffering(message, &percent);
            progress_ = std::clamp(percent, 0, 100);
            if (percent < 100) {
                beginBuffering();
                if (!live_)
                    gst_element_set_state(playbin_, GST_STATE_PAUSED);
            } else {
                endBuffering();
            }
            break;
        }
        case GST_MESSAGE_ASYNC_DONE:
            // Prerolled (or, live, playing) without buffering still under way: the stream plays.
            if (!buffering_ || progress_ >= 100)
                endBuffering();
            break;
        case GST_MESSAGE_EOS:
            post(MEDIA_MSG_STATE, MEDIA_STATE_ENDED);
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* detail = nullptr;
            gst_message_parse_error(message, &error, &detail);
            std::fprintf(stderr, "media: %s\n", error ? error->message : "error");
            g_clear_error(&error);
            g_free(detail);
            gst_element_set_state(playbin_, GST_STATE_NULL); // no picture comes: the checks see to it
            break;
        }
        default:
            break;
        }
    }

    void beginBuffering()
    {
        if (buffering_)
            return;
        buffering_ = true;
        started_ = true;
        post(MEDIA_MSG_BUFFERING, 1);
    }

    void endBuffering()
    {
        if (!started_)
            beginBuffering();
        if (buffering_) {
            progress_ = 100;
            buffering_ = false;
            post(MEDIA_MSG_BUFFERING, 0);
        }
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
    }

    // A streaming thread: keeps the newest picture and asks the UI thread to draw it.
    static GstFlowReturn onSample(GstAppSink* sink, gpointer data)
    {
        auto* self = static_cast<RealMediaBackend*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample)
            return GST_FLOW_OK;
        GstCaps* caps = gst_sample_get_caps(sample);
        GstStructure* format = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        int width = 0;
        int height = 0;
        if (!format || !gst_structure_get_int(format, "width", &width) ||
            !gst_structure_get_int(format, "height", &height) || width <= 0 || height <= 0 ||
            !gst_sample_get_buffer(sample)) {
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        }
        {
            std::lock_guard guard(self->frameLock_);
            std::swap(self->picture_, sample);
            self->frameWidth_ = width;
            self->frameHeight_ = height;
        }
        if (sample)
            gst_sample_unref(sample); // the picture before, never drawn
        // Never the lock here: a stop holds it while it waits for this thread to end.
        const uint64_t serial = self->serial_;
        if (serial != 0 && !self->framePending_.exchange(true))
            (void)postMessage(self->player_.videoWindow(), MEDIA_MSG_FRAME, static_cast<WPARAM>(serial), 0);
        return GST_FLOW_OK;
    }

    void drawFrame(uint64_t serial)
    {
        framePending_ = false;
        if (serial != player_.serial())
            return;
        Surface* surface = windowSurface(player_.videoWindow());
        if (!surface)
            return;
        std::lock_guard guard(frameLock_);
        GstMapInfo map;
        GstBuffer* buffer = picture_ ? gst_sample_get_buffer(picture_) : nullptr;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        if (map.size >= static_cast<size_t>(frameWidth_) * static_cast<size_t>(frameHeight_) * 4) {
            fitPicture(*surface, reinterpret_cast<const uint32_t*>(map.data));
            ++framesDrawn_;
            (void)invalidateWindow(player_.videoWindow());
        }
        gst_buffer_unmap(buffer, &map);
    }

    // Scales the picture (nearest pixel) to the largest size of its shape that fits the window,
    // centred, the rest black. Frame lock held.
    void fitPicture(Surface& surface, const uint32_t* picture)
    {
        const Fit& fit = fitFor(surface.width, surface.height);
        for (int y = 0; y < surface.height; ++y) {
            uint32_t* to = surface.row(y);
            const int row = fit.rows[static_cast<size_t>(y)];
            if (row < 0) {
                std::fill(to, to + surface.width, 0xFF000000u);
                continue;
            }
            const uint32_t* from = picture + static_cast<size_t>(row) * static_cast<size_t>(frameWidth_);
            std::fill(to, to + fit.left, 0xFF000000u);
            for (int x = fit.left; x < fit.right; ++x)
                to[x] = from[fit.columns[static_cast<size_t>(x - fit.left)]] | 0xFF000000u;
            std::fill(to + fit.right, to + surface.width, 0xFF000000u);
        }
    }

    // Where each window row and column takes its picture row and column from: the scaled
    // picture's columns left..right, and a row of the picture for each window row (-1: black).
    struct Fit {
        int windowWidth = 0, windowHeight = 0, pictureWidth = 0, pictureHeight = 0;
        int left = 0, right = 0;
        std::vector<int> columns;
        std::vector<int> rows;
    };

    // The fit of the current picture size into a window of this size, made anew when either
    // changed. Frame lock held.
    const Fit& fitFor(int windowWidth, int windowHeight)
    {
        Fit& f = fit_;
        if (f.windowWidth == windowWidth && f.windowHeight == windowHeight && f.pictureWidth == frameWidth_ &&
            f.pictureHeight == frameHeight_)
            return f;
        f = Fit{};
        f.windowWidth = windowWidth;
        f.windowHeight = windowHeight;
        f.pictureWidth = frameWidth_;
        f.pictureHeight = frameHeight_;
        const int64_t sw = windowWidth;
        const int64_t sh = windowHeight;
        int64_t w = sw;
        int64_t h = sw * frameHeight_ / frameWidth_;
        if (h > sh) {
            h = sh;
            w = sh * frameWidth_ / frameHeight_;
        }
        const int64_t left = (sw - w) / 2;
        const int64_t top = (sh - h) / 2;
        f.left = static_cast<int>(left);
        f.right = static_cast<int>(left + std::max<int64_t>(w, 0));
        for (int64_t x = 0; x < w; ++x)
            f.columns.push_back(static_cast<int>(x * frameWidth_ / w));
        for (int64_t y = 0; y < sh; ++y)
            f.rows.push_back(y < top || y >= top + h || w <= 0 ? -1 : static_cast<int>((y - top) * frameHeight_ / h));
        return f;
    }

    MediaPlayer& player_;
    GstElement* playbin_ = nullptr;
    GstBus* bus_ = nullptr;
    std::thread busThread_;
    std::atomic<bool> quit_{false};

    // Shared by the UI thread, the bus thread and the streaming threads.
    std::mutex lock_;
    std::atomic<uint64_t> serial_{0}; // 0 while stopped
    std::atomic<long> progress_{0};
    bool buffering_ = false;
    bool started_ = false;
    bool live_ = false;

    std::mutex frameLock_;
    GstSample* picture_ = nullptr; // the newest picture, held as the pipeline gave it
    Fit fit_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::atomic<bool> framePending_{false};
    uint64_t framesDrawn_ = 0;
};

// The sink that the default audio output would be: GStreamer's choice of the first output that
// opens, or its fake sink when none does.
bool audioOutputOpens()
{
    GstElement* output = gst_element_factory_make("autoaudiosink", nullptr);
    if (!output)
        return false;
    gst_object_ref_sink(output);
    bool opens = false;
    if (gst_element_set_state(output, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
        GstIterator* children = gst_bin_iterate_elements(GST_BIN(output));
        GValue child = G_VALUE_INIT;
        while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
            GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
            opens = opens || (factory && std::strcmp(GST_OBJECT_NAME(factory), "fakesink") != 0);
            g_value_reset(&child);
        }
        g_value_unset(&child);
        gst_iterator_free(children);
    }
    gst_element_set_state(output, GST_STATE_NULL);
    gst_object_unref(output);
    return opens;
}

} // namespace

bool realAudioOutputAvailable()
{
    return startGstreamer(nullptr) && audioOutputOpens();
}

bool realMediaAvailable(std::string* why)
{
    return startGstreamer(why);
}

std::unique_ptr<MediaBackend> makeRealMediaBackend(MediaPlayer& player, std::string* why)
{
    if (!startGstreamer(why))
        return nullptr;
    auto backend = std::make_unique<RealMediaBackend>(player);
    if (!backend->start()) {
        if (why)
            *why = "the media pipeline could not be made";
        return nullptr;
    }
    return backend;
}

} // namespace plat
