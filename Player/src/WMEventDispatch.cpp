/*
 * Forwards media player events to the engine, recording a play state before passing it on.
 */
#include "WMEventDispatch.h"

#include "PlayerEngine.h"

void WMEventDispatch::buffering(bool start)
{
    engine.onBuffering(start);
}

void WMEventDispatch::playStateChange(int state)
{
    if (state != plat::MEDIA_STATE_BUFFERING)
        playState = state;
    engine.onPlayStateChange(state);
}
