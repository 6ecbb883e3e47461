#pragma once

#include <atomic>
#include <cstdint>

// Clocks. Every caller reads time through the selected clock: the real one, or a virtual one for
// tests that moves only when told to. Selecting one does not change its callers.

namespace plat {

// Broken-down local time.
struct LocalTime {
    int year = 0;         // full year
    int month = 0;        // 1 to 12
    int dayOfWeek = 0;    // 0 Sunday
    int day = 0;          // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
};

// A source of time.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic count that starts near 0 when the clock is made.
    virtual int64_t milliseconds() const = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual int64_t epochSeconds() const = 0;
};

// The machine's clocks.
class RealClock final : public Clock {
public:
    RealClock();
    int64_t milliseconds() const override;
    int64_t epochSeconds() const override;

private:
    int64_t startNs_;
};

// Time that moves only by advance; epoch time moves with it.
class VirtualClock final : public Clock {
public:
    // Starts at 0 ms and the given epoch second (2024-01-01 00:00 UTC by default).
    explicit VirtualClock(int64_t startEpochSeconds = 1704067200);
    int64_t milliseconds() const override;
    int64_t epochSeconds() const override;

    // Moves time forward by ms, stopping at each due timer in due order and dispatching the
    // messages ready at that moment, then dispatches what is ready at the end. UI thread.
    void advance(int64_t ms);
    // Sets the epoch time without moving the millisecond count (a clock change).
    void setEpochSeconds(int64_t seconds);

private:
    // Read by any thread (posts are stamped with the time), moved by the UI thread.
    std::atomic<int64_t> ms_{0};
    std::atomic<int64_t> epochOffsetMs_;
};

// The selected clock (the real one unless a test chose another).
Clock& clock();
// Selects a clock, which must outlive its use; null selects the real clock again.
void useClock(Clock* clock);

// Milliseconds of the selected clock, as the 32-bit tick count that wraps after about 49.7 days.
uint32_t tickCount();
// Seconds since 1970 UTC of the selected clock.
int64_t epochSeconds();
// The local time (time zone of the machine) of seconds since 1970; false when it cannot be converted.
[[nodiscard]] bool localTime(int64_t epochSeconds, LocalTime& out);

} // namespace plat
