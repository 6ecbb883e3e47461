#include "Animation.h"

#include "Utils.h"

bool Animation::begin()
{
    if (duration == 0 || fps == 0)
        return false;
    start = Utils::getTime() + static_cast<long>(delay);
    end = start + static_cast<long>(duration);
    running = true;
    return true;
}

void Animation::stop()
{
    start = 0;
    end = 0;
    last = 0;
    running = false;
}

int Animation::doRender(unsigned long mask)
{
    if (!running) {
        if ((mask & type) == 0)
            return 0;
        if (!begin())
            return -1;
    }
    return running ? render() : 0;
}

int Animation::nextRenderTime()
{
    if (duration == 0 || fps == 0)
        return -1;
    if (last - start < 0)
        return static_cast<int>(start - last);
    if (last < end) {
        // The next frame but one: the delay always lies between one and two frame periods.
        float period = 1000.0f / static_cast<float>(fps);
        long frame = static_cast<long>(static_cast<float>(last - start) / period);
        long due = start + static_cast<long>(static_cast<float>(frame + 2) * period);
        return static_cast<int>(due - last);
    }
    stop();
    return 0;
}
