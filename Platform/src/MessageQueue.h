#pragma once

#include "plat/Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace plat {

// The posted-message FIFO of the UI thread, the quit request and the tasks other threads hand to
// the UI thread. Any thread may post, ask to quit, add a task or wake the loop.
class MessageQueue {
public:
    static MessageQueue& instance();

    // False when the queue is full.
    bool post(const Msg& msg);
    // Puts a message before all others (the character of a key that was just taken).
    void pushFront(const Msg& msg);
    bool take(Msg& msg);
    bool empty() const;

    void requestQuit(int exitCode);
    std::optional<int> takeQuit();
    bool quitRequested() const;

    void addTask(std::function<void()> task);
    std::vector<std::function<void()>> takeTasks();

    // Wake-ups: a count that rises with every post, quit and task. A waiter notes the count before
    // it looks for work and then waits until the count has moved or the timeout has passed
    // (timeoutMs < 0: no timeout).
    uint64_t wakeCount() const;
    void wake();
    void waitForWake(uint64_t seen, int64_t timeoutMs);
    // A function called after every wake-up, on the thread that woke the queue (null: none); a
    // presentation that waits on other events of its own uses it to end that wait.
    void setWakeHook(void (*hook)());
    // The same for the HTTP transfers, whose sockets the loop sleeps on while an exchange is open.
    void setTransferWakeHook(void (*hook)());

    void clear();

private:
    MessageQueue() = default;
    void wakeLocked();

    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<Msg> messages_;
    std::vector<std::function<void()>> tasks_;
    std::optional<int> quit_;
    uint64_t wakes_ = 0;
    std::atomic<void (*)()> wakeHook_{nullptr};
    std::atomic<void (*)()> transferWakeHook_{nullptr};
};

} // namespace plat
