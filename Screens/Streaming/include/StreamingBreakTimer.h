#pragma once

#include "CallbackEvent.h"

#include <mutex>

// The "Are you still there?" timer of the video screen. W milliseconds after the last user
// activity it shows the prompt; S milliseconds after it (S - W after the prompt) it leaves for
// the guide, unless the prompt was answered. W and S are the service's periods (Utils); without
// a warning period (W 0 or less) there is no timer, and an S not above W counts as W + 60 s.
// The check is a timed callback: the function and data given at construction, which must call
// check(). UI thread; reset and stop hold the timer's lock.
class StreamingBreakTimer {
public:
    // Added to W when S is not greater than W.
    static constexpr long fallbackShutdownMargin = 60000;

    StreamingBreakTimer(CallbackFunction checkFunction, void* checkData);
    // Cancels the pending check, which names data that is going.
    ~StreamingBreakTimer();
    StreamingBreakTimer(const StreamingBreakTimer&) = delete;
    StreamingBreakTimer& operator=(const StreamingBreakTimer&) = delete;

    // The periods in force: W, and S (at least W + fallbackShutdownMargin when W is set).
    static long warningPeriod();
    static long shutdownPeriod();

    // A new visit: no prompt, no activity, the first check W from now (none without W).
    void arm();
    // Back to no prompt and no activity, the pending check cancelled.
    void clear();
    // User activity: hides a shown prompt when clearPrompt (and asks for a render), notes the time;
    // the first activity other than such an answer is also the checkpoint.
    void reset(bool clearPrompt);
    // Hides the prompt and cancels the pending check; nothing arms the timer again but arm().
    void stop();
    // The scheduled check: leaves for the guide when the prompt went unanswered, shows the prompt
    // when nobody was active since the previous check (or W or more ago), else waits until W after
    // the last activity.
    void check();

    bool isPromptShown() const { return fPromptShown; }
    long getLastActivityTime() const { return lastActivityTime; }
    long getCheckedActivityTime() const { return checkedActivityTime; }

private:
    void schedule(long milliseconds);
    void cancel();

    CallbackFunction checkFunction;
    void* checkData;
    std::mutex breakTimerLock;
    bool fPromptShown = false;
    long lastActivityTime = -1;    // Utils::getTime of the last activity; -1 for none
    long checkedActivityTime = -1; // lastActivityTime as the previous check saw it; -1 for none
};
