#pragma once

#include "WMEventDispatch.h"
#include "plat/Cursor.h"
#include "plat/MediaPlayer.h"
#include "plat/Types.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// The one hidden engine behind every Player control: it hosts the platform's media player in a
// child window of the main window (the host window, WMPWin), opens stream addresses, keeps the
// volume and mute state, and watches each stream: opening and buffering progress as
// EVENT_PROGRESS, the unavailable alert after 30 s without buffering, the busy cursor while the
// picture stays black, and a reopen when the picture froze. The watching runs on three timed
// callbacks and the media player's two events. UI thread.
class PlayerEngine {
public:
    // Where the current stream is.
    enum Phase : int { PHASE_IDLE = 0, PHASE_OPENING = 1, PHASE_BUFFERING = 2, PHASE_BUFFERING_ENDED = 3 };

    static constexpr int openingSeconds = 30;
    static constexpr unsigned openingPeriodMs = 1000;
    static constexpr unsigned bufferingPeriodMs = 50;
    static constexpr unsigned blackPeriodMs = 1000;
    static constexpr unsigned blackAgainMs = 50;
    static constexpr unsigned stalledPeriodMs = 10000;
    static constexpr int samplePoints = 10;
    // How many points one check draws at most before it reports its no-finding result.
    static constexpr int maxSampleDraws = 1000;
    // How often in a row a frozen picture of one address is reopened before it is left alone.
    static constexpr int maxStalledReopens = 3;
    static constexpr int defaultVolume = 60;
    static constexpr int tapSource = 256;

    // The engine the timed checks use (the first one made), or null.
    static PlayerEngine* instance() { return engine; }

    // Volume from the Volume setting (60 when it is empty), mute off, no media player.
    PlayerEngine();
    // Releases what the engine still holds (see release) and forgets it as the instance.
    ~PlayerEngine();
    PlayerEngine(const PlayerEngine&) = delete;
    PlayerEngine& operator=(const PlayerEngine&) = delete;

    // Makes the host window over the rectangle (main window coordinates) and the media player in
    // it, with the skin pointed at the engine's own skin file for the time of the creation.
    bool create(int x, int y, int width, int height);
    // Opens the address and starts watching it; false when it is the current address.
    bool play(const std::string& address);
    // Stops the stream and every check of it: the buffering timer ends, the phase is idle again,
    // and what the stopped stream still had in the queue is dropped.
    void stop();
    // Stores the media player's volume in the Volume setting, stops and releases the media player,
    // and detaches the host window (which goes with the main window).
    void release();
    // Stops and releases the media player without storing anything (its host window is going).
    void closePlayer();

    // Writes the skin file (replacing one there) for a video area at (x, y) of width by height.
    static bool writeSkinFile(int x, int y, int width, int height);

    // The three timed checks (data: the engine).
    static void bufferingTimer(void* data);
    static void blackScreenTimer(void* data);
    static void stalledTimer(void* data);
    // Whether n sampled points of the video area are all pure black.
    bool IsBlack(int samples);
    // Whether the picture at the reference points is unchanged since the last check; with
    // takeNew, takes new reference points instead and answers false.
    bool IsStalled(bool takeNew);

    // The media player's events (through the sink).
    void onBuffering(bool start);
    void onPlayStateChange(int state);

    plat::MediaPlayer* mediaPlayer() const { return player.get(); }
    plat::HWND getHostWindow() const { return hostWindow; }
    plat::HWND getVideoWindow() const { return videoWindow; }
    const std::string& getCurrentAddress() const { return currentAddress; }
    int getX() const { return x; }
    int getY() const { return y; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Moves the host window to (x, y) with the engine's size.
    void moveTo(int x, int y);

    int getVolume() const { return volume; }
    // Sets the volume (clamped to 0 to 100) on the media player and stores it.
    void setVolume(int volume);
    bool isMute() const { return mute; }
    void setMute(bool mute);
    void enableStalledCheck(bool on) { stallCheckOn = on; }
    bool isStalledCheckOn() const { return stallCheckOn; }
    Phase getPhase() const { return phase; }
    int getCounter() const { return counter; }
    bool isPlayedOk() const { return playedOk; }
    bool isBusyCursorShown() const { return busyCursorShown; }
    const std::vector<int>& getBitRateTable() const { return bitRates; }
    const std::string& getAlternateAddress() const { return alternateAddress; }

private:
    struct Sample {
        int x = 0;
        int y = 0;
        uint32_t color = 0;
    };
    struct SamplingArea {
        int left, top, width, height;
    };

    static plat::LRESULT videoProcedure(plat::HWND window, unsigned message, plat::WPARAM wParam,
                                        plat::LPARAM lParam);
    bool makeMediaPlayer();
    void cancelPictureTimers();
    void showBusyCursor(bool show);
    void bufferingTick();
    void blackScreenTick();
    void stalledTick();
    // Draws a point of the sampling area that is on the screen and outside the cursor box; false
    // after maxSampleDraws draws or without a sampling area.
    template <typename Screen>
    bool drawPoint(const Screen& screen, Sample& out);

    static PlayerEngine* engine;
    static plat::WNDPROC previousVideoProcedure;

    std::unique_ptr<plat::MediaPlayer> player;
    WMEventDispatch sink;
    std::string currentAddress;
    std::string alternateAddress;
    int volume = defaultVolume;
    bool mute = false;
    std::vector<int> bitRates; // kbit/s
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    plat::HWND hostWindow = nullptr;
    plat::HWND videoWindow = nullptr;
    plat::Cursor previousCursor = plat::Cursor::None;
    bool busyCursorShown = false;

    // Monitoring.
    Phase phase = PHASE_IDLE;
    int counter = 0;
    bool playedOk = false;
    bool stallCheckOn = true;
    bool takeNewSamples = true;
    std::array<Sample, samplePoints> samples{};
    bool samplesTaken = false;
    std::string stalledAddress; // the address the reopens below count for
    int stalledReopens = 0;
    int drawsLeft = 0;
};
