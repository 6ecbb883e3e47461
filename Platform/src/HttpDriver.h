#pragma once

#include "plat/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

class HttpExchange;

// Runs every HTTP exchange of the process on one libcurl multi handle, so that kept connections
// are used again. The UI thread drives it from the message loop: each look for messages moves the
// transfers on, and the loop's wait sleeps on their sockets, so an answer wakes the UI thread
// itself and no other thread stands between the request and its reports. When the loop has not
// come by for a while (the UI thread is busy, or its caller waits without running the loop), a
// backstop thread drives the transfers instead. Status reports come from whichever thread drives.
class HttpDriver {
public:
    static HttpDriver& instance();
    // The driver once an exchange has made it; null before.
    [[nodiscard]] static HttpDriver* existing();
    HttpDriver(const HttpDriver&) = delete;
    HttpDriver& operator=(const HttpDriver&) = delete;

    // Any thread. The exchange goes out at the next drive, never inside this call; false when
    // the driver cannot run exchanges (it then holds nothing of it).
    [[nodiscard]] bool start(std::shared_ptr<HttpExchange> exchange);
    // Ends the exchange's transfer now, without a report. Never from a status report.
    void cancel(const HttpExchange& exchange);
    // See HttpSession::refuseNextExchange.
    void refuseNext(HttpSession::Refusal how) { refusal_ = how; }
    // Whether an exchange is open.
    [[nodiscard]] bool busy() const { return open_.load() > 0; }

    // Moves the transfers on and reports what has ended. The message loop calls it each time it
    // looks for messages.
    void drive();
    // The message loop's sleep while an exchange is open: until a socket of a transfer is ready,
    // the message queue's wake count is no longer seen, or timeoutMs passes (< 0: none); never
    // longer than the interval at which stalls are looked for.
    void wait(uint64_t seen, int64_t timeoutMs);

private:
    struct Transfer;

    HttpDriver();
    ~HttpDriver();

    void perform();
    void addStarting();
    // Makes the exchange's transfer and gives it to libcurl; false when that cannot be done.
    [[nodiscard]] bool add(const std::shared_ptr<HttpExchange>& exchange);
    // Whether a test asked for this refusal; it is then used up.
    [[nodiscard]] bool refused(HttpSession::Refusal how);
    // Takes out closed transfers, and with ended also the finished and stalled ones, which are
    // returned with their success for their reports.
    [[nodiscard]] std::vector<std::pair<std::shared_ptr<HttpExchange>, bool>> sweep(bool ended);
    // Takes a transfer's handle out of the multi handle and keeps it for the next transfer.
    void release(CURL* easy);
    void sleepOnSockets(int64_t timeoutMs, std::optional<uint64_t> seen);
    void backstop();
    static void wakeSleepers();

    std::recursive_mutex lock_; // held while libcurl runs and while reports go out
    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<CURL*> spare_;
    bool driving_ = false;

    std::mutex startLock_;
    std::vector<std::shared_ptr<HttpExchange>> starting_;
    std::atomic<int> open_{0};
    std::atomic<HttpSession::Refusal> refusal_{HttpSession::Refusal::None};

    int wakeFd_ = -1;
    std::atomic<int> sleepers_{0};
    std::atomic<int64_t> lastLoopDrive_{0};

    std::mutex backstopLock_;
    std::condition_variable backstopWake_;
    bool stop_ = false;
    bool backstopIdle_ = false; // asleep until an exchange starts
    std::thread backstop_;
};

} // namespace plat
