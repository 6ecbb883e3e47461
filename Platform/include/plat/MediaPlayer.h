#pragma once

#include "plat/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The media player: one stream at a time, its picture drawn into a video window of its own (a child
// of the window it is made in, so its pixels land in the composed frame), its sound to the default
// audio output (nowhere in a headless run). Two engines stand behind it: the real one decodes the
// stream; the simulated one plays a timeline scripted by tests (plat/SimulatedMedia.h) on the
// selected clock. Its two events, buffering and play-state changes, arrive on the UI thread through
// the video window's messages; events of a stream that was stopped or replaced are dropped.
// UI thread.

namespace plat {

// Play states as the player reports them.
inline constexpr int MEDIA_STATE_STOPPED = 1;
inline constexpr int MEDIA_STATE_PLAYING = 3;
inline constexpr int MEDIA_STATE_BUFFERING = 6;
inline constexpr int MEDIA_STATE_ENDED = 8;
inline constexpr int MEDIA_STATE_TRANSITIONING = 9;

enum class MediaEngine { Simulated, Real };

// What the player tells its owner, on the UI thread.
class MediaEvents {
public:
    virtual ~MediaEvents() = default;
    // Buffering of the stream starts (true) or ends (false). Every stream that starts playing
    // reports a start and then an end, with the progress at 100 once it ended well.
    virtual void buffering(bool start) = 0;
    // The play state changed (MEDIA_STATE_ values).
    virtual void playStateChange(int state) = 0;
};

class MediaBackend;

class MediaPlayer {
public:
    // A player with its video window as a child covering the host window's client area, on the
    // selected engine; events go to the given receiver, which must outlive the player (null: none).
    // Null when the host is not a window or the engine cannot make a player.
    [[nodiscard]] static std::unique_ptr<MediaPlayer> create(HWND host, MediaEvents* events);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // The window the picture is drawn into (the first child of the host).
    HWND videoWindow() const { return video_; }

    // Opens the address and plays it, replacing the stream before. Only http, https and rtsp
    // addresses are opened: another one is refused (false) and nothing plays. Errors of the
    // stream itself are not reported: the stream simply never buffers or stops giving pictures.
    bool open(std::string_view url);
    // Stops the stream; its picture stays until the next stream draws.
    void stop();
    // The address last opened ("" after stop).
    const std::string& url() const { return url_; }

    // Volume 0 to 100 (clamped); the value read back is the one last set.
    void setVolume(int volume);
    int volume() const { return volume_; }
    void setMute(bool mute);
    bool mute() const { return mute_; }
    // The most bits per second the stream may use; 0 for no limit.
    void setMaxBandwidth(long bitsPerSecond);
    long maxBandwidth() const { return maxBandwidth_; }
    // The stream's buffering progress in percent, 0 to 100.
    long bufferingProgress() const;
    // How many pictures were drawn into the video window so far.
    uint64_t framesDrawn() const;

    // Used by the engines: hands an event of stream `serial` to the receiver unless that stream
    // is no longer the current one.
    void deliverBuffering(uint64_t serial, bool start);
    void deliverPlayState(uint64_t serial, int state);
    uint64_t serial() const { return serial_; }

private:
    MediaPlayer(HWND video, MediaEvents* events);

    HWND video_ = nullptr;
    MediaEvents* events_ = nullptr;
    std::unique_ptr<MediaBackend> backend_;
    std::string url_;
    uint64_t serial_ = 0;
    int volume_ = 100;
    bool mute_ = false;
    long maxBandwidth_ = 0;
};

// Whether an address is one the player opens (http, https or rtsp, case-insensitive scheme).
bool isPlayableAddress(std::string_view url);

// Chooses the engine of players made from now on. The real engine is refused (false, with the
// reason in why) when it cannot start on this machine; the selection stays as it was then.
[[nodiscard]] bool selectMediaEngine(MediaEngine engine, std::string* why = nullptr);
// Chooses the real engine for players made from now on without starting it now (its start takes
// a while and nothing may play in this run): it starts when the first player is made. When it
// cannot start then, the simulated engine is chosen instead and cannotStart hears the reason,
// once, on the UI thread. A later selectMediaEngine replaces this choice.
void preferRealMediaEngine(std::function<void(const std::string& why)> cannotStart);
MediaEngine mediaEngine();

// Whether the real engine's sound has somewhere to go: the default audio output opens (false also
// when the real engine cannot start). The audio libraries' probing messages stay off standard
// error unless their own settings ask for them (ALSOFT_LOGLEVEL, GST_DEBUG).
bool audioOutputAvailable();

} // namespace plat
