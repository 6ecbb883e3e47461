/*
 * Keeps posted messages, tasks and one pending quit code under a single mutex. Whatever brings
 * work ends in wakeLocked, which raises the wake count, notifies sleepers and calls the hooks.
 * Waiters compare that count with the one they noted earlier, so a wake-up between looking and
 * waiting is not lost.
 */
#include "MessageQueue.h"

#include "plat/MessageLoop.h"

#include <chrono>
#include <utility>

namespace plat {

MessageQueue& MessageQueue::instance()
{
    static MessageQueue queue;
    return queue;
}

void MessageQueue::wakeLocked()
{
    ++wakes_;
    woken_.notify_all();
    // The hooks run while the mutex is held, so a hook must not call back into a method that locks
    // the queue.
    if (void (*hook)() = wakeHook_.load())
        hook();
    if (void (*hook)() = transferWakeHook_.load())
        hook();
}

void MessageQueue::setWakeHook(void (*hook)())
{
    wakeHook_.store(hook);
}

void MessageQueue::setTransferWakeHook(void (*hook)())
{
    transferWakeHook_.store(hook);
}

bool MessageQueue::post(const Msg& msg)
{
    std::lock_guard lock(mutex_);
    // The limit binds post alone; pushFront adds its message even to a full queue.
    if (messages_.size() >= MESSAGE_QUEUE_LIMIT)
        return false;
    messages_.push_back(msg);
    wakeLocked();
    return true;
}

void MessageQueue::pushFront(const Msg& msg)
{
    std::lock_guard lock(mutex_);
    messages_.push_front(msg);
    wakeLocked();
}

bool MessageQueue::take(Msg& msg)
{
    std::lock_guard lock(mutex_);
    if (messages_.empty())
        return false;
    msg = messages_.front();
    messages_.pop_front();
    return true;
}

bool MessageQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

void MessageQueue::requestQuit(int exitCode)
{
    std::lock_guard lock(mutex_);
    // A later request replaces the code of one not yet taken.
    quit_ = exitCode;
    wakeLocked();
}

std::optional<int> MessageQueue::takeQuit()
{
    std::lock_guard lock(mutex_);
    std::optional<int> code = quit_;
    quit_.reset();
    return code;
}

bool MessageQueue::quitRequested() const
{
    std::lock_guard lock(mutex_);
    return quit_.has_value();
}

void MessageQueue::addTask(std::function<void()> task)
{
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wakeLocked();
}

std::vector<std::function<void()>> MessageQueue::takeTasks()
{
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so the caller can run the tasks without the lock.
    return std::exchange(tasks_, {});
}

uint64_t MessageQueue::wakeCount() const
{
    std::lock_guard lock(mutex_);
    return wakes_;
}

void MessageQueue::wake()
{
    std::lock_guard lock(mutex_);
    wakeLocked();
}

void MessageQueue::waitForWake(uint64_t seen, int64_t timeoutMs)
{
    std::unique_lock lock(mutex_);
    // With seen 7 and the count already at 8 the wait returns without sleeping; a spurious wake-up
    // leaves the count alone and sleeps on.
    auto moved = [&] { return wakes_ != seen; };
    if (timeoutMs < 0)
        woken_.wait(lock, moved);
    else
        woken_.wait_for(lock, std::chrono::milliseconds(timeoutMs), moved);
}

void MessageQueue::clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
    tasks_.clear();
    quit_.reset();
    wakeLocked();
}

} // namespace plat
