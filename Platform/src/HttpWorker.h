#pragma once

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

class HttpExchange;

// The thread of one HTTP session. It runs the exchanges handed to it one after the other on
// one libcurl handle, so that kept connections are used again; it only calls back.
class HttpWorker {
public:
    HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;
    // Aborts the exchange under way without a report and joins the thread.
    ~HttpWorker();

    void start(std::shared_ptr<HttpExchange> exchange);

private:
    void run();
    void perform(CURLM* multi, CURL* easy, HttpExchange& exchange);
    [[nodiscard]] bool stopping();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<HttpExchange>> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace plat
