/*
 * Serves test clips over HTTP and live channels over RTSP, both on loopback ports the system
 * picks. collectStreams finds the names that fixture texts refer to; start makes the missing clip
 * files, then brings up each server on a thread of its own. Both servers report what they deliver
 * through record, under a lock, and served hands out a copy of that list. stop takes the servers
 * down and joins their threads, also after a start that failed halfway.
 */
#include "MediaServer.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <httplib.h>

#include <chrono>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <utility>

namespace kelosvc {

namespace {

// One limit for both servers: start sets a single deadline, so the RTSP wait gets what the HTTP
// wait left over.
constexpr auto kStartWait = std::chrono::seconds(10);
// On-demand channels name their clip in the clip service's form, .../JBVoD/<name>?encoding-000,
// which the client turns into the encoding it wants; every encoding is the one clip here.
constexpr std::string_view clipServiceFolder = "JBVoD/";

bool startGstreamer(std::string& error)
{
    GError* failure = nullptr;
    if (gst_init_check(nullptr, nullptr, &failure))
        return true;
    error = failure ? failure->message : "GStreamer did not start";
    g_clear_error(&failure);
    return false;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The live channels' picture and sound: moving bars with the time on them, and a tone.
std::string livePipeline()
{
    // The RTSP server finds the streams by the payloader names pay0 and pay1, so these must stay.
    // Payload types 26 and 0 are the standard numbers for JPEG and mu-law sound. The smpte pattern
    // gives the colour bars that testPattern looks for.
    return "( videotestsrc is-live=true pattern=smpte horizontal-speed=4 ! video/x-raw,width="
         + std::to_string(MediaServer::clipWidth) + ",height=" + std::to_string(MediaServer::clipHeight)
         + ",framerate=15/1,format=I420 ! jpegenc quality=60 ! rtpjpegpay name=pay0 pt=26 "
           "audiotestsrc is-live=true wave=sine volume=0.2 ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! "
           "rtppcmupay name=pay1 pt=0 )";
}

// Copies a clip under a name of this process's own, then gives it its name.
bool copyClip(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    // The partial file lies in the target's own folder, so the rename stays within one file system
    // and another process sees either no clip or a whole one.
    const std::filesystem::path partial = to.string() + ".part" + std::to_string(getpid());
    std::error_code failed;
    std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing, failed);
    if (!failed)
        std::filesystem::rename(partial, to, failed);
    if (failed) {
        std::filesystem::remove(partial, failed);
        error = "the clip " + to.string() + " could not be made";
        return false;
    }
    return true;
}

} // namespace

// A live channel's mount, which records each start of its stream.
struct MediaServer::Mount {
    // Not owned. The server must outlive the mount, which holds because stop releases the RTSP
    // side before the server goes.
    MediaServer* server;
    std::string path;

    // Runs when a factory has built a new pipeline. As the factories are shared, a second viewer
    // joining a running stream adds no record.
    static void configured(GstRTSPMediaFactory*, GstRTSPMedia*, gpointer data)
    {
        const auto* mount = static_cast<Mount*>(data);
        mount->server->record(mount->path);
    }
};

struct MediaServer::Rtsp {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    guint source = 0;
    std::thread thread;
    int port = 0;

    // The loop ends and its thread is joined first, so nothing runs in the context while the rest
    // is taken down. Each part may be missing, since start can fail before it makes the loop.
    ~Rtsp()
    {
        if (loop) {
            g_main_loop_quit(loop);
            if (thread.joinable())
                thread.join();
            g_main_loop_unref(loop);
        }
        if (server) {
            // Looked up in its own context because g_source_remove searches the default one only.
            GSource* attached = source ? g_main_context_find_source_by_id(context, source) : nullptr;
            if (attached)
                g_source_destroy(attached);
            g_object_unref(server);
        }
        if (context)
            g_main_context_unref(context);
    }
};

MediaServer::MediaServer() = default;

MediaServer::~MediaServer()
{
    // A std::thread that is still joinable when destroyed ends the process, so the threads are
    // joined here if the caller did not call stop.
    stop();
}

bool MediaServer::makeClip(const std::filesystem::path& path, std::string& error)
{
    if (!startGstreamer(error))
        return false;
    const int frames = clipSeconds * clipFramesPerSecond;
    // The sound is made in whole buffers of 1024 samples at 8000 a second, so it can end a little
    // before the picture: 10 seconds would be 80000 samples, 78 buffers, 79872 samples.
    const int samples = clipSeconds * 8000;
    std::string description =
        "videotestsrc num-buffers=" + std::to_string(frames) + " pattern=smpte horizontal-speed=4 ! video/x-raw,width="
        + std::to_string(clipWidth) + ",height=" + std::to_string(clipHeight) + ",framerate="
        + std::to_string(clipFramesPerSecond) + "/1 ! theoraenc ! oggmux name=mux ! filesink name=out "
        + "audiotestsrc num-buffers=" + std::to_string(samples / 1024) + " samplesperbuffer=1024 wave=sine volume=0.2 "
        + "! audio/x-raw,rate=8000,channels=1 ! audioconvert ! vorbisenc quality=0.1 ! mux.";
    GError* failure = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &failure);
    if (!pipeline) {
        error = failure ? failure->message : "the clip pipeline could not be made";
        g_clear_error(&failure);
        return false;
    }
    // Made under a name of this process's own: several test processes may make the same clip at once.
    const std::filesystem::path partial = path.string() + ".part" + std::to_string(getpid());
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    // Set as a property and not written into the description, where spaces or quotes in the path
    // would be parsed as pipeline syntax.
    g_object_set(out, "location", partial.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Null after 30 seconds without an end or an error, which is how the two failure texts below
    // are told apart.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool made = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (!made)
        error = end ? "the clip could not be encoded" : "encoding the clip took too long";
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    // A pipeline must be back in the NULL state before its last reference goes. This also closes
    // the file before it is renamed.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::error_code ignored;
    if (made)
        std::filesystem::rename(partial, path, ignored);
    else
        std::filesystem::remove(partial, ignored);
    return made && !ignored;
}

// Adds to the sets without clearing them, so the names of several texts can be gathered, each
// once. "${clips}/clips/JBVoD/storm?encoding-000" gives the clip "storm": the folder is skipped
// and the name ends at the "?".
void MediaServer::collectStreams(std::string_view text, Streams& into)
{
    // The clip route in start accepts the same characters; change both together, or a collected
    // clip may have no address.
    static constexpr const char* nameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.";
    for (auto [prefix, names] : {std::pair<std::string_view, std::set<std::string>*>{"${live}/live/", &into.live},
                                 {"${clips}/clips/", &into.clips}}) {
        for (size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
            std::string_view rest = text.substr(at + prefix.size());
            if (rest.starts_with(clipServiceFolder))
                rest.remove_prefix(clipServiceFolder.size());
            const std::string_view name = rest.substr(0, rest.find_first_not_of(nameCharacters));
            // The clip handler answers 404 to names with a leading dot, so they are not collected
            // either.
            if (!name.empty() && name.front() != '.')
                names->emplace(name);
        }
    }
}

// Call stop before a second start: assigning to a thread member that is still running ends the
// process. After a false return, whatever was already started runs on until stop or the
// destructor.
bool MediaServer::start(const std::filesystem::path& dir, const Streams& streams, std::string& error)
{
    // Also when every clip is there already: the live channels' pipelines need GStreamer too.
    if (!startGstreamer(error))
        return false;
    std::error_code failed;
    std::filesystem::create_directories(dir, failed);
    // Every clip is the same test pattern: made once, then copied under the other names.
    std::filesystem::path made;
    for (const std::string& name : streams.clips) {
        const std::filesystem::path clip = dir / name;
        // A clip already in the folder is kept and becomes the source for the next copy. Encoding
        // happens only while no clip has been seen: with "a" there and "b" missing, "b" is copied
        // from "a".
        if (!std::filesystem::exists(clip) && !(made.empty() ? makeClip(clip, error) : copyClip(made, clip, error)))
            return false;
        made = clip;
    }

    http_ = std::make_unique<httplib::Server>();
    // Runs on the HTTP server's threads, so dir is captured by value. The pattern lets no slash
    // into the name and needs at least one character, which front() relies on.
    http_->Get(R"(/clips/(?:JBVoD/)?([A-Za-z0-9_.-]+))", [this, dir](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1].str();
        const std::filesystem::path file = dir / name;
        if (name.front() == '.' || !std::filesystem::is_regular_file(file)) {
            res.status = 404;
            return;
        }
        // Served whole, without ranges: a seekable Ogg stream is seeked at once to find its length,
        // and that seek can race the decoder's start in GStreamer and fail the stream.
        res.set_content(readAll(file), "video/ogg");
        res.set_header("Accept-Ranges", "none");
        // Reached only when a clip is served, so a 404 leaves no record. The path keeps the JBVoD
        // folder if the request had it.
        record(req.path);
    });
    httpPort_ = http_->bind_to_any_port("127.0.0.1");
    if (httpPort_ <= 0) {
        error = "the clip server cannot listen";
        return false;
    }
    httpThread_ = std::thread([this] { http_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    // httplib's stop does nothing to a server that is not running yet, and stop would then wait
    // for the thread without end.
    while (!http_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    rtsp_ = std::make_unique<Rtsp>();
    // A context of its own keeps the RTSP work on its thread, apart from any loop on the default
    // context.
    rtsp_->context = g_main_context_new();
    rtsp_->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(rtsp_->server, "127.0.0.1");
    gst_rtsp_server_set_service(rtsp_->server, "0");
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(rtsp_->server);
    // The client asks for a channel's windowed ("-240") or large ("-320") stream.
    for (const std::string& channel : streams.live)
        for (const char* size : {"", "-240", "-320"}) {
            GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
            gst_rtsp_media_factory_set_launch(factory, livePipeline().c_str());
            gst_rtsp_media_factory_set_shared(factory, TRUE);
            const std::string path = "/live/" + channel + size;
            // The signal connection owns the Mount and deletes it when the factory drops the
            // handler.
            g_signal_connect_data(factory, "media-configure", G_CALLBACK(Mount::configured), new Mount{this, path},
                                  [](gpointer mount, GClosure*) { delete static_cast<Mount*>(mount); },
                                  GConnectFlags(0));
            gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory); // takes it over
        }
    g_object_unref(mounts);
    rtsp_->source = gst_rtsp_server_attach(rtsp_->server, rtsp_->context);
    if (rtsp_->source == 0) {
        error = "the live channel server cannot listen";
        return false;
    }
    rtsp_->port = gst_rtsp_server_get_bound_port(rtsp_->server);
    rtsp_->loop = g_main_loop_new(rtsp_->context, FALSE);
    // The thread gets the loop pointer itself, not rtsp_, which reset() has already set to null
    // while the destructor waits for this thread.
    rtsp_->thread = std::thread([loop = rtsp_->loop] { g_main_loop_run(loop); });
    // Quitting works only once the loop runs; wait for that, so that stop never misses it.
    while (!g_main_loop_is_running(rtsp_->loop) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void MediaServer::record(std::string path)
{
    // Calls come from the threads of both servers while a test may be reading served().
    std::lock_guard guard(lock_);
    served_.push_back(std::move(path));
}

std::vector<std::string> MediaServer::served() const
{
    std::lock_guard guard(lock_);
    return served_;
}

void MediaServer::stop()
{
    // Each step copes with a part that is not there, so stop can be called twice or without a
    // start. The HTTP server is destroyed only after its thread is joined, because that thread is
    // still inside it. The list of served paths is kept.
    rtsp_.reset();
    if (http_)
        http_->stop();
    if (httpThread_.joinable())
        httpThread_.join();
    http_.reset();
}

std::string MediaServer::clipsBase() const
{
    return "http://127.0.0.1:" + std::to_string(httpPort_);
}

std::string MediaServer::liveBase() const
{
    // The port is 0 before start and after stop, whereas clipsBase keeps the last port after stop.
    return "rtsp://127.0.0.1:" + std::to_string(rtsp_ ? rtsp_->port : 0);
}

} // namespace kelosvc
