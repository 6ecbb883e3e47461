#pragma once

#include "LayoutEngine.h"

#include <string>

class ActivityZone;
class GuideView;
class Player;

// The video screen at one display size: the player, the activity zone over it and, except on
// 240x240, a mini guide in the zone. Each render reads the channel to show, applies the screen's
// mute flag and prompt, draws the player and the zone at this size's places (they differ from
// where they were made on some sizes, and in full screen) and hands the player the stream
// address, which closes the mini guide when it starts a new stream.
class StreamingScreenLayout : public LayoutEngine {
public:
    explicit StreamingScreenLayout(OrientationType size);

    // Attaches the layout's handler, makes the mini guide, the zone and the player and keeps the
    // zone and the player; true exactly when the player was made.
    bool create() override;
    // -1 without a context or screen, or when the player or the zone fails to draw; otherwise
    // the zone's delay.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Made current: the channel read and the zone shown; another size taking over, or the
    // screen left: the zone hidden (and the player stopped when the screen is left).
    void layoutSwitch(bool entering, bool screenLeft) override;

    // The screen's channel record, else the guide's playing channel, into the zone and the stream
    // address; nothing while the screen is not entered.
    void getChannelInfo();
    // The address of a live channel's URL at this size: the larger stream in full screen and on
    // 320x320, with the VID setting.
    std::string formatURL(const std::string& url) const;

    // Volume steps; each clears the screen's mute flag, except at the limits.
    void increaseVolume();
    void reduceVolume();
    // Stops the stream; resuming restarts it from its address with the zone's progress at 0.
    void pausePlay();
    void resumePlay();
    void setPlayerMuteState();
    void setScreenMuteState(bool muted);
    // The zone shows progress, the mini guide or a message.
    bool isActivityZoneActive() const;
    // Loading progress shows and the mini guide does not.
    bool isBuffering() const;
    void closeActivityZone();

    ActivityZone* getActivityZone() const { return activityZone; }
    Player* getPlayer() const { return player; }
    GuideView* getMiniGuide() const;
    const std::string& getStreamUrl() const { return streamUrl; }
    // The break-timer prompt this size shows in its zone; empty where it shows none.
    const char* promptText() const;

    static const LayoutTable& table();

protected:
    ActivityZone* activityZone = nullptr; // in the screen's name table
    Player* player = nullptr;             // in the screen's name table
    std::string streamUrl;
};

class StreamingScreen240x320Layout final : public StreamingScreenLayout {
public:
    StreamingScreen240x320Layout() : StreamingScreenLayout(ORIENTATION_PORTRAIT) {}
};

class StreamingScreen240x240Layout final : public StreamingScreenLayout {
public:
    StreamingScreen240x240Layout() : StreamingScreenLayout(ORIENTATION_SQUARE) {}
};

class StreamingScreen320x240Layout final : public StreamingScreenLayout {
public:
    StreamingScreen320x240Layout() : StreamingScreenLayout(ORIENTATION_LANDSCAPE) {}
};

class StreamingScreen320x320Layout final : public StreamingScreenLayout {
public:
    StreamingScreen320x320Layout() : StreamingScreenLayout(ORIENTATION_SQUARE_320) {}
};
