#pragma once

#include <cstdint>
#include <optional>

// The measurement of one bit-rate test download: the time of the first read and the bytes
// read since. The test ends when more than 5,000 ms have passed or more than 102,399 bytes have
// arrived; its result is bytes / elapsed milliseconds x 8,000 in single precision, truncated.
class BitRateMeter {
public:
    static constexpr uint32_t LIMIT_MS = 5000;
    static constexpr uint64_t LIMIT_BYTES = 102399;

    // Forgets any earlier measurement.
    void reset();
    // Called before each read; the first call of a test takes the start time.
    void beforeRead(long nowMs);
    // Called after each read; the bits per second once a limit is passed, else nothing. An
    // elapsed time of 0 counts as 1 ms, and a result past INT_MAX is INT_MAX.
    [[nodiscard]] std::optional<int> afterRead(uint32_t bytes, long nowMs);

    [[nodiscard]] bool started() const { return started_; }

private:
    bool started_ = false;
    long startMs_ = 0;
    uint64_t bytes_ = 0;
};
