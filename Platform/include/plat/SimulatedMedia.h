#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The simulated media engine's script. Each address can be given a timeline: steps at times
// counted from the moment the address was opened, run by window timers on the selected clock (so
// a virtual clock moves them). An address without a script of its own plays the default timeline
// when it is playable, and nothing when it is not.

namespace plat {

// What the video window shows.
enum class SimulatedPicture : uint8_t {
    Black,    // pure black
    Still,    // colour bars that never change
    Changing, // colour bars that move on every 200 ms
};

struct MediaStep {
    enum class Kind : uint8_t { Buffering, Progress, Picture, Ended };
    int64_t atMs = 0; // after the open
    Kind kind = Kind::Progress;
    int value = 0;    // Buffering: 1 start, 0 end; Progress: percent; Picture: a SimulatedPicture

    static MediaStep buffering(int64_t atMs, bool start) { return {atMs, Kind::Buffering, start ? 1 : 0}; }
    static MediaStep progress(int64_t atMs, int percent) { return {atMs, Kind::Progress, percent}; }
    static MediaStep picture(int64_t atMs, SimulatedPicture p) { return {atMs, Kind::Picture, static_cast<int>(p)}; }
    static MediaStep ended(int64_t atMs) { return {atMs, Kind::Ended, 0}; }
};

class SimulatedMedia {
public:
    // The timeline of an address from now on (an empty one: the address opens and never buffers).
    static void script(std::string_view url, std::vector<MediaStep> steps);
    // Forgets every script and what was recorded.
    static void reset();
    // Buffering starts after 500 ms, progress 25, 50, 75 and 100 a quarter of a second apart,
    // buffering ends at 1500 ms and the moving bars play.
    static std::vector<MediaStep> defaultTimeline();

    // What players were asked, in order: every address opened, and how many stops.
    static std::vector<std::string> opened();
    static int stops();
    // The last volume and mute set on any simulated player.
    static int lastVolume();
    static bool lastMute();
};

} // namespace plat
