#pragma once

#include "plat/MediaPlayer.h"
#include "plat/Messages.h"

#include <memory>
#include <string>

namespace plat {

// The video window's own messages (the pane's are below these).
inline constexpr unsigned WM_USER_MEDIA_BASE = WM_USER + 140;

// Messages the engines post to the video window from their own threads (wParam: the stream's
// serial; lParam: what happened).
inline constexpr unsigned MEDIA_MSG_BUFFERING = WM_USER_MEDIA_BASE + 0; // lParam 1 start, 0 end
inline constexpr unsigned MEDIA_MSG_STATE = WM_USER_MEDIA_BASE + 1;     // lParam the play state
inline constexpr unsigned MEDIA_MSG_FRAME = WM_USER_MEDIA_BASE + 2;     // a new picture waits

// One engine's side of a player. Runs on the UI thread except where an engine says otherwise.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // Starts the stream with this serial (the address is playable).
    virtual void open(const std::string& url, uint64_t serial) = 0;
    virtual void stop() = 0;
    virtual void setVolume(int volume, bool mute) = 0;
    virtual void setMaxBandwidth(long bitsPerSecond) = 0;
    virtual long bufferingProgress() const = 0;
    // Pictures drawn into the video window so far.
    virtual uint64_t framesDrawn() const = 0;
    // A message of the video window that is not the window's own (timers, the posts above).
    virtual void handleMessage(unsigned message, WPARAM wParam, LPARAM lParam) = 0;
};

std::unique_ptr<MediaBackend> makeSimulatedMediaBackend(MediaPlayer& player);
// Null, with the reason, when the real engine cannot start.
std::unique_ptr<MediaBackend> makeRealMediaBackend(MediaPlayer& player, std::string* why);
bool realMediaAvailable(std::string* why);
bool realAudioOutputAvailable();

} // namespace plat
