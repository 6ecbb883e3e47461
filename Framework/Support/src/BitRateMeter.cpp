/*
 * Adds up the bytes of successive reads, timed from the first read after a reset, and gives a rate
 * once either limit is passed.
 */
#include "BitRateMeter.h"

#include <algorithm>
#include <climits>

void BitRateMeter::reset() {
    started_ = false;
    startMs_ = 0;
    bytes_ = 0;
}

void BitRateMeter::beforeRead(long nowMs) {
    if (!started_) {
        started_ = true;
        startMs_ = nowMs;
    }
}

std::optional<int> BitRateMeter::afterRead(uint32_t bytes, long nowMs) {
    bytes_ += bytes;
    // Unsigned, so that a tick count that wrapped still gives the time between.
    const uint32_t elapsed = static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(startMs_);
    if (elapsed <= LIMIT_MS && bytes_ <= LIMIT_BYTES) {
        return std::nullopt;
    }
    // Bytes per millisecond times 8000 is bits per second: 50000 bytes in 400 ms give 1000000.
    const float rate = static_cast<float>(bytes_) / static_cast<float>(std::max<uint32_t>(elapsed, 1)) * 8000.0f;
    return rate >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(rate);
}
