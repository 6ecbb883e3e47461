/*
 * Runs queued exchanges one at a time on a thread of its own. start() appends to jobs_; run()
 * takes the front job, and perform() sets up the easy handle for it and turns the multi handle
 * until the transfer ends, stalls, is closed or the worker stops. libcurl's header and body
 * callbacks go straight into the exchange, so its status reports run on this thread. lock_ guards
 * only jobs_ and stop_, and is not held while a transfer runs.
 */
#include "HttpWorker.h"

#include "CurlGlobal.h"
#include "HttpExchange.h"
#include "plat/Clock.h"

#include <curl/curl.h>

#include <chrono>

namespace plat {

namespace {

// How often the transfer loop looks at the close and stop flags.
constexpr int kPollMs = 50;

// Returning fewer bytes than were given makes libcurl fail the transfer, so a false from the
// exchange becomes 0.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<HttpExchange*>(user);
    const size_t n = size * count;
    return exchange->onHeaderLine({data, n}) ? n : 0;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<HttpExchange*>(user);
    const size_t n = size * count;
    return exchange->onBody(data, n) ? n : 0;
}

// Times how long no byte of the request or the answer has moved. libcurl's own low-speed check
// averages over a window of several seconds and so fails a stalled exchange late.
class StallWatch {
public:
    StallWatch(const Clock* clock, long stallMs) : clock_(clock), stallMs_(stallMs), since_(now()) {}

    // False once nothing has moved for the stall time.
    [[nodiscard]] bool moving(CURL* easy) {
        const int64_t at = now();
        if (const curl_off_t bytes = moved(easy); bytes != bytes_) {
            bytes_ = bytes;
            since_ = at;
        }
        // With stallMs_ 5000 and the last movement at 1000, a look at 5999 still passes and one at
        // 6000 does not.
        return at - since_ < stallMs_;
    }

private:
    [[nodiscard]] int64_t now() const {
        if (clock_ != nullptr) {
            return clock_->milliseconds();
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    static curl_off_t moved(CURL* easy) {
        curl_off_t up = 0;
        curl_off_t down = 0;
        long headers = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headers);
        return up + down + headers;
    }

    // Must stay above since_: members are initialised in this order, and since_ starts from now(),
    // which reads clock_.
    const Clock* clock_;
    long stallMs_;
    int64_t since_;
    curl_off_t bytes_ = 0;
};

// Called before each request goes out on a connection. libcurl sends a request again on a fresh
// connection when a kept one dies before the answer; the server may have acted on the first, so
// the exchange fails instead and the caller hears of it.
int onRequestStart(void* user, char*, char*, int, int) {
    auto* sends = static_cast<int*>(user);
    return ++*sends == 1 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// Owns the header list of one transfer. libcurl does not copy the list, so it must outlive the
// transfer.
struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line) {
        if (auto* grown = curl_slist_append(list, line.c_str())) {
            list = grown;
        }
    }
};

void configure(CURL* easy, HttpExchange& exchange, CurlList& headers, int& sends) {
    const HttpSetup& s = exchange.setup();
    // Drops the last exchange's options, among them pointers to its header list and send count,
    // which are gone by now. Kept connections survive a reset.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // direct, whatever the environment says
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, s.agent.c_str());
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    for (const auto& line : s.headers) {
        headers.add(line);
    }
    if (s.flags & HTTP_FLAG_KEEP_CONNECTION) {
        headers.add("Connection: Keep-Alive");
    } else {
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    headers.add("Expect:"); // the body goes with the headers, never after a 100 Continue
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    if (s.verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (s.verb == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            // Replaces only the verb: the body options below still make libcurl build the request
            // like a POST.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, s.verb.c_str());
        }
        // The explicit size lets the body hold zero bytes. libcurl keeps the pointer without
        // copying, so the exchange's body must stay unchanged until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, s.body.data());
    }
    if (s.flags & HTTP_FLAG_SECURE) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
            // Cleared so that a default certificate directory is not consulted besides the given
            // file.
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectMs);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onRequestStart);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &sends);
}

} // namespace

// thread_ is the last member, so the lock, the queue and stop_ exist before run() uses them.
HttpWorker::HttpWorker() : thread_([this] { run(); }) {}

// Jobs still queued are dropped without a report. The worker must not be destroyed from a status
// report: that runs on this thread, and join() would wait for itself.
HttpWorker::~HttpWorker() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HttpWorker::start(std::shared_ptr<HttpExchange> exchange) {
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(exchange));
    }
    wake_.notify_all();
}

// A close or a stop leaves finished false, so onDone() is skipped; a transfer that ended or
// stalled goes to it.
void HttpWorker::perform(CURLM* multi, CURL* easy, HttpExchange& job) {
    CurlList headers;
    int sends = 0;
    configure(easy, job, headers, sends);
    curl_multi_add_handle(multi, easy);
    StallWatch stall(job.setup().clock, job.setup().stallMs);
    bool finished = false;
    bool ok = false;
    while (!finished && !job.isClosed() && !stopping()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                finished = true;
                ok = msg->data.result == CURLE_OK;
            }
        }
        if (!finished && !stall.moving(easy)) {
            finished = true; // stalled: the exchange fails
        }
        if (!finished) {
            // Returns early when a socket is ready; otherwise kPollMs bounds the sleep before a
            // close, a stop or a stall is looked for again.
            curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        }
    }
    // The handle must leave the multi handle before headers and sends go out of scope and before
    // the next configure(). A kept connection stays with the multi handle.
    curl_multi_remove_handle(multi, easy);
    if (finished) {
        job.onDone(ok);
    }
}

bool HttpWorker::stopping() {
    std::lock_guard guard(lock_);
    return stop_;
}

void HttpWorker::run() {
    ensureCurl();
    // Lives as long as the thread, since it holds the kept connections between jobs.
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    for (;;) {
        std::shared_ptr<HttpExchange> job;
        {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) {
                break;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (multi == nullptr || easy == nullptr) {
            // Without handles each job taken still ends in failure, so its owner is not left
            // waiting.
            job->onDone(false);
            continue;
        }
        perform(multi, easy, *job);
    }
    if (easy != nullptr) {
        curl_easy_cleanup(easy);
    }
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
    }
}

} // namespace plat
