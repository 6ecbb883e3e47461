#pragma once

#include "Control.h"

#include <string>

class Container;
class EventHandler;

// The video control: shows the stream of the one process-wide PlayerEngine in a rectangle of the
// screen. Every Player shares that engine and its media player, which is made when the first
// Player is created and kept for the run: later Players reuse it (the video keeps the size of the
// first one; each Player's render moves it to its own position). Without an engine, or while the
// engine has no media player, play answers false, getVolume -1 and the other operations do
// nothing. UI thread.
class Player : public Control {
public:
    Player();
    // Does not touch the engine.
    ~Player() override;

    // Makes the engine when there is none; true when one exists afterwards.
    static bool init();
    // Stores the volume (when a media player was made), releases the media player and frees the engine.
    static void cleanup();
    // Makes a Player, names it, adds it to the container (null: skipped), sizes and places it,
    // creates it and attaches the handler (taken over in every case); null on any failure.
    static Player* createPlayer(const std::string& name, int x, int y, int width, int height, Container* container,
                                EventHandler* handler);

    // Makes the engine's media player at the control's absolute rectangle, or reuses the one made
    // before; false when the engine has none (its creation failed, now or earlier).
    bool create() override;
    // Moves the video to the control's absolute position when it moved, and shows it; 0.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // Opens the address; false without a media player or when it is the address already playing.
    bool play(const std::string& address);
    // Stops the stream; true.
    bool stop();
    // Shows or hides the video; true.
    bool show(bool visible);

    // Volume steps of 20 within 0 to 100; each change is sent to the media player and stored in
    // the Volume setting.
    void increaseVolume();
    void decreaseVolume();
    // The volume the media player reports, 0 to 100; -1 without one.
    int getVolume();
    // Sets and keeps the mute state.
    void muteVolume(bool mute);
    // The kept mute state; false without a media player.
    bool isMute();
    void toggleMute();
    // The media player's buffering progress in percent; 0 without one.
    static long getProgress();
    // Switches the frozen-picture check on or off (on at start).
    void enableStalledCheck(bool on);
    // Picks the largest bit-rate table entry below the rate as the maximum bandwidth and plays the
    // alternate address; with an empty table or address nothing is played.
    void setCurrentBitRate(long bitsPerSecond);
};
