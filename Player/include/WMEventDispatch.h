#pragma once

#include "plat/MediaPlayer.h"

class PlayerEngine;

// The media player's event sink: hands buffering and play-state changes to its engine, and keeps
// the last play state it saw other than buffering.
class WMEventDispatch final : public plat::MediaEvents {
public:
    explicit WMEventDispatch(PlayerEngine& engine) : engine(engine) {}

    void buffering(bool start) override;
    void playStateChange(int state) override;
    int lastPlayState() const { return playState; }

private:
    PlayerEngine& engine;
    int playState = 0;
};
