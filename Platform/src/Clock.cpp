/*
 * Supplies the program's time: tickCount and epochSeconds read the clock chosen with useClock, or
 * a shared RealClock when none is chosen. RealClock counts milliseconds steadily from its
 * creation, so a changed system time moves only its epoch seconds. VirtualClock's milliseconds
 * move only through advance, which also runs the message loop.
 */
#include "plat/Clock.h"

#include "MessageQueue.h"
#include "TimerTable.h"
#include "plat/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace plat {

namespace {

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

RealClock& realClock()
{
    static RealClock clock;
    return clock;
}

// Not owned: a selected clock must outlive its selection.
std::atomic<Clock*> selected{nullptr};

} // namespace

RealClock::RealClock() : startNs_(steadyNs()) {}

int64_t RealClock::milliseconds() const
{
    return (steadyNs() - startNs_) / 1000000;
}

int64_t RealClock::epochSeconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock(int64_t startEpochSeconds) : epochOffsetMs_(startEpochSeconds * 1000) {}

int64_t VirtualClock::milliseconds() const
{
    return ms_.load();
}

int64_t VirtualClock::epochSeconds() const
{
    int64_t ms = epochOffsetMs_.load() + ms_.load();
    // Rounds down before 1970 too: -1 ms gives second -1, where plain division would give 0.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

void VirtualClock::setEpochSeconds(int64_t seconds)
{
    epochOffsetMs_ = seconds * 1000 - ms_;
}

void VirtualClock::advance(int64_t ms)
{
    const int64_t target = ms_.load() + std::max<int64_t>(ms, 0);
    // Timers follow the selected clock, so any other clock just jumps.
    if (&clock() != this) {
        ms_ = target;
        return;
    }
    // Steps from one due time to the next, so a 10 ms timer advanced by 35 ms fires at 10, 20 and
    // 30. Pumping comes first because handlers may set or kill timers.
    for (;;) {
        pumpUntilIdle();
        if (MessageQueue::instance().quitRequested())
            break;
        std::optional<int64_t> next = TimerTable::instance().nextDue();
        if (!next || *next > target)
            break;
        // An overdue timer must not turn the clock back.
        ms_ = std::max(ms_.load(), *next);
    }
    ms_ = target;
    pumpUntilIdle();
}

Clock& clock()
{
    Clock* c = selected.load();
    return c ? *c : realClock();
}

void useClock(Clock* clock)
{
    selected.store(clock);
    // A waiting loop must work out its timeout anew on this clock.
    MessageQueue::instance().wake();
}

uint32_t tickCount()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(clock().milliseconds()));
}

int64_t epochSeconds()
{
    return clock().epochSeconds();
}

bool localTime(int64_t epochSeconds, LocalTime& out)
{
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return false;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.dayOfWeek = tm.tm_wday;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    out.milliseconds = 0;
    return true;
}

} // namespace plat
