#include "HttpDriver.h"

#include "CurlGlobal.h"
#include "HttpConnections.h"
#include "HttpExchange.h"
#include "MessageQueue.h"
#include "plat/Clock.h"

#include <curl/curl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {

namespace {

std::atomic<HttpDriver*> made{nullptr}; // the driver, once made

// The longest sleep while an exchange is open: how often stalls and closed exchanges are looked
// for.
constexpr int kLookMs = 50;
// How long the message loop may stay away before the backstop thread drives.
constexpr int kBackstopMs = 250;

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The time on an exchange's clock (null: the machine's monotonic clock).
int64_t nowMs(const Clock* clock) { return clock != nullptr ? clock->milliseconds() : steadyMs(); }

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

// Fails an exchange that moves too little: fewer than kStallBytes bytes of the request and the
// answer in any span of the stall time, which takes in one where nothing moves at all. Counting
// the bytes of the span, not the time since the last one, keeps an answer trickled a byte at a
// time from holding the one exchange. libcurl's own low-speed check averages over a window of
// several seconds and so fails a stalled exchange late.
class StallWatch {
public:
    StallWatch(const Clock* clock, long stallMs) : clock_(clock), stallMs_(stallMs), since_(nowMs(clock)) {
        looks_.push_back({since_, 0});
    }

    // False once a whole stall time has passed with fewer than kStallBytes moved in its last span.
    [[nodiscard]] bool moving(CURL* easy) {
        const int64_t at = nowMs(clock_);
        const curl_off_t bytes = moved(easy);
        if (looks_.size() > 1 && at - looks_.back().at < kLookMs) {
            looks_.back().bytes = bytes; // one look per interval is enough to keep
        } else if (bytes != looks_.back().bytes) {
            looks_.push_back({at, bytes});
        }
        // The first look kept is the last one at or before the start of the span.
        while (looks_.size() > 1 && looks_[1].at <= at - stallMs_) {
            looks_.pop_front();
        }
        return at - since_ < stallMs_ || bytes - looks_.front().bytes >= HttpSession::kStallBytes;
    }

private:
    struct Look {
        int64_t at;
        curl_off_t bytes; // moved since the start
    };

    static curl_off_t moved(CURL* easy) {
        curl_off_t up = 0;
        curl_off_t down = 0;
        long headers = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headers);
        return up + down + headers;
    }

    const Clock* clock_;
    long stallMs_;
    int64_t since_;
    std::deque<Look> looks_; // where the count changed, oldest first, a look interval apart
};

// Called before each request goes out on a connection. libcurl sends a request again on a fresh
// connection when a kept one dies before the answer; the server may have acted on the first, so
// the exchange fails instead and the caller hears of it.
int onRequestStart(void* user, char*, char*, int, int) {
    auto* sends = static_cast<int*>(user);
    return ++*sends == 1 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void add(const std::string& line) {
        if (auto* grown = curl_slist_append(list, line.c_str())) {
            list = grown;
        }
    }
};

bool keepsConnection(const HttpSetup& s) {
    return (s.flags & HTTP_FLAG_KEEP_CONNECTION) && s.connections != nullptr;
}

// Sets a transfer's options; ok() tells whether libcurl took every one.
class Options {
public:
    explicit Options(CURL* easy) : easy_(easy) {}
    template <typename T>
    void set(CURLoption option, T value) {
        ok_ = curl_easy_setopt(easy_, option, value) == CURLE_OK && ok_;
    }
    [[nodiscard]] bool ok() const { return ok_; }

private:
    CURL* easy_;
    bool ok_ = true;
};

// False when libcurl refuses an option: the transfer would not be the one asked for.
bool configure(CURL* easy, HttpExchange& exchange, CurlList& headers, int& sends) {
    const HttpSetup& s = exchange.setup();
    curl_easy_reset(easy);
    Options o(easy);
    o.set(CURLOPT_URL, s.url.c_str());
    o.set(CURLOPT_PROTOCOLS_STR, "http,https");
    o.set(CURLOPT_NOSIGNAL, 1L);
    o.set(CURLOPT_PROXY, ""); // direct, whatever the environment says
    o.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    o.set(CURLOPT_USERAGENT, s.agent.c_str());
    o.set(CURLOPT_FOLLOWLOCATION, 0L);
    for (const auto& line : s.headers) {
        headers.add(line);
    }
    // Without a cache of its own the session could not close its stale connections: it keeps none.
    CURLSH* share = keepsConnection(s) ? s.connections->shareAt(nowMs(s.clock)) : nullptr;
    if (share != nullptr) {
        headers.add("Connection: Keep-Alive");
        o.set(CURLOPT_SHARE, share);
    } else {
        o.set(CURLOPT_FORBID_REUSE, 1L);
    }
    headers.add("Expect:"); // the body goes with the headers, never after a 100 Continue
    o.set(CURLOPT_HTTPHEADER, headers.list);
    if (s.verb == "GET") {
        o.set(CURLOPT_HTTPGET, 1L);
    } else {
        if (s.verb == "POST") {
            o.set(CURLOPT_POST, 1L);
        } else {
            o.set(CURLOPT_CUSTOMREQUEST, s.verb.c_str());
        }
        o.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.body.size()));
        o.set(CURLOPT_POSTFIELDS, s.body.data());
    }
    if (s.flags & HTTP_FLAG_SECURE) {
        o.set(CURLOPT_SSL_VERIFYPEER, 1L);
        o.set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!s.caFile.empty()) {
            o.set(CURLOPT_CAINFO, s.caFile.c_str());
            o.set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
    }
    o.set(CURLOPT_CONNECTTIMEOUT_MS, s.connectMs);
    o.set(CURLOPT_HEADERFUNCTION, onHeader);
    o.set(CURLOPT_HEADERDATA, &exchange);
    o.set(CURLOPT_WRITEFUNCTION, onWrite);
    o.set(CURLOPT_WRITEDATA, &exchange);
    o.set(CURLOPT_PREREQFUNCTION, onRequestStart);
    o.set(CURLOPT_PREREQDATA, &sends);
    return o.ok();
}

// Why a TLS exchange failed, in a user's words, when it failed for TLS; nothing otherwise. The
// client shows its network text for every failure: this tells a certificate problem from a
// network one.
std::optional<std::string> tlsCause(CURL* easy, CURLcode code, const HttpSetup& s, const char* detail) {
    if (!(s.flags & HTTP_FLAG_SECURE)) {
        return std::nullopt;
    }
    switch (code) {
    case CURLE_SSL_CACERT_BADFILE:
        return "the certificate authorities cannot be read from " + (s.caFile.empty() ? "the system" : s.caFile);
    case CURLE_PEER_FAILED_VERIFICATION: {
        // libcurl checks the name once the chain is trusted, and then leaves no chain error.
        long verified = X509_V_OK;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verified);
        if (verified != X509_V_OK && verified != X509_V_ERR_UNSPECIFIED && verified != X509_V_ERR_HOSTNAME_MISMATCH &&
            verified != X509_V_ERR_IP_ADDRESS_MISMATCH) {
            return std::string("the server's certificate is not trusted (") +
                   X509_verify_cert_error_string(verified) + ")";
        }
        return "the server's certificate is not for " + s.server + " (" + detail + ")";
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
        return std::string("no TLS handshake with the server (") + detail + ")";
    default:
        return std::nullopt;
    }
}

} // namespace

struct HttpDriver::Transfer {
    Transfer(std::shared_ptr<HttpExchange> job, CURL* handle)
        : exchange(std::move(job)), easy(handle), stall(exchange->setup().clock, exchange->setup().stallMs),
          configured(configure(easy, *exchange, headers, sends)) {}
    // One line on standard error for a transfer that failed for TLS.
    void reportTls(CURLcode code) const {
        if (const auto cause = tlsCause(easy, code, exchange->setup(), error)) {
            std::fprintf(stderr, "http: TLS with %s failed: %s\n", exchange->setup().server.c_str(), cause->c_str());
        }
    }
    // The transfer has left libcurl: the session's kept connection is idle from now on.
    void ended() const {
        const HttpSetup& s = exchange->setup();
        if (keepsConnection(s)) {
            s.connections->transferEnded(nowMs(s.clock));
        }
    }
    std::shared_ptr<HttpExchange> exchange;
    CURL* easy;
    CurlList headers;
    int sends = 0;
    StallWatch stall;
    bool configured;
    std::optional<bool> done; // the transfer ended; whether it succeeded
    char error[CURL_ERROR_SIZE] = {};
};

HttpDriver& HttpDriver::instance() {
    static HttpDriver driver;
    return driver;
}

HttpDriver* HttpDriver::existing() { return made.load(); }

HttpDriver::HttpDriver() {
    made = this;
    ensureCurl();
    multi_ = curl_multi_init();
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    MessageQueue::instance().setTransferWakeHook(wakeSleepers);
    backstop_ = std::thread([this] { backstop(); });
}

HttpDriver::~HttpDriver() {
    made = nullptr;
    MessageQueue::instance().setTransferWakeHook(nullptr);
    {
        std::lock_guard guard(backstopLock_);
        stop_ = true;
    }
    backstopWake_.notify_all();
    backstop_.join();
    for (auto& t : transfers_) {
        release(t->easy);
    }
    for (CURL* easy : spare_) {
        curl_easy_cleanup(easy);
    }
    if (multi_ != nullptr) {
        curl_multi_cleanup(multi_);
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

void HttpDriver::wakeSleepers() {
    HttpDriver* driver = existing();
    if (driver != nullptr && driver->sleepers_.load() > 0) {
        const uint64_t one = 1;
        (void)!::write(driver->wakeFd_, &one, sizeof one);
    }
}

bool HttpDriver::start(std::shared_ptr<HttpExchange> exchange) {
    if (multi_ == nullptr || refused(HttpSession::Refusal::Send)) {
        return false;
    }
    {
        std::lock_guard guard(startLock_);
        starting_.push_back(std::move(exchange));
        ++open_;
    }
    {
        // The loop drives it at its next look; the backstop, when it sleeps for want of
        // exchanges, only learns that there is one.
        std::lock_guard guard(backstopLock_);
        if (backstopIdle_) {
            backstopWake_.notify_all();
        }
    }
    MessageQueue::instance().wake();
    return true;
}

bool HttpDriver::refused(HttpSession::Refusal how) {
    auto asked = how;
    return refusal_.compare_exchange_strong(asked, HttpSession::Refusal::None);
}

void HttpDriver::cancel(const HttpExchange& exchange) {
    std::lock_guard guard(lock_);
    {
        std::lock_guard starting(startLock_);
        const auto before = starting_.size();
        std::erase_if(starting_, [&](const auto& e) { return e.get() == &exchange; });
        open_ -= static_cast<int>(before - starting_.size());
    }
    if (driving_) {
        return; // inside a report: the closed exchange is swept when the drive goes on
    }
    const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                 [&](const auto& t) { return t->exchange.get() == &exchange; });
    if (it != transfers_.end()) {
        (*it)->ended();
        release((*it)->easy);
        transfers_.erase(it);
        --open_;
    }
}

void HttpDriver::release(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_setopt(easy, CURLOPT_SHARE, nullptr); // the session's cache may end before the handle
    spare_.push_back(easy);
}

void HttpDriver::drive() {
    lastLoopDrive_ = steadyMs();
    perform();
}

void HttpDriver::perform() {
    if (!busy()) {
        return;
    }
    std::lock_guard guard(lock_);
    if (driving_ || multi_ == nullptr) {
        return; // a report that looks for messages does not drive again
    }
    driving_ = true;
    (void)sweep(false); // closed exchanges first: their connections are free for the new ones
    addStarting();
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        for (auto& t : transfers_) {
            if (msg->msg == CURLMSG_DONE && t->easy == msg->easy_handle) {
                t->done = msg->data.result == CURLE_OK;
                t->reportTls(msg->data.result);
            }
        }
    }
    for (auto& [exchange, ok] : sweep(true)) {
        exchange->onDone(ok);
    }
    driving_ = false;
}

void HttpDriver::addStarting() {
    std::vector<std::shared_ptr<HttpExchange>> fresh;
    {
        std::lock_guard starting(startLock_);
        fresh.swap(starting_);
    }
    for (auto& exchange : fresh) {
        if (exchange->isClosed()) {
            --open_; // closed before it went out: nobody waits for its report
        } else if (!add(exchange)) {
            --open_;
            exchange->onDone(false); // the first report tells of the failure
        }
    }
}

bool HttpDriver::add(const std::shared_ptr<HttpExchange>& exchange) {
    CURL* easy = nullptr;
    if (spare_.empty()) {
        easy = curl_easy_init();
    } else {
        easy = spare_.back();
        spare_.pop_back();
    }
    if (easy == nullptr) {
        return false;
    }
    auto transfer = std::make_unique<Transfer>(exchange, easy);
    transfer->configured = transfer->configured &&
                           curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error) == CURLE_OK;
    if (!transfer->configured || refused(HttpSession::Refusal::Transfer) ||
        curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        release(easy);
        return false;
    }
    transfers_.push_back(std::move(transfer));
    return true;
}

std::vector<std::pair<std::shared_ptr<HttpExchange>, bool>> HttpDriver::sweep(bool ended) {
    // Transfers leave the multi handle before anyone hears of them; closed ones silently.
    std::vector<std::pair<std::shared_ptr<HttpExchange>, bool>> reports;
    std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& t) {
        const bool closed = t->exchange->isClosed();
        if (!closed && (!ended || (!t->done && t->stall.moving(t->easy)))) {
            return false;
        }
        t->ended();
        release(t->easy);
        if (!closed) {
            reports.emplace_back(t->exchange, t->done.value_or(false));
        }
        --open_;
        return true;
    });
    return reports;
}

void HttpDriver::wait(uint64_t seen, int64_t timeoutMs) {
    lastLoopDrive_ = steadyMs();
    sleepOnSockets(timeoutMs, seen);
    lastLoopDrive_ = steadyMs();
}

void HttpDriver::sleepOnSockets(int64_t timeoutMs, std::optional<uint64_t> seen) {
    std::vector<pollfd> fds;
    long curlMs = -1;
    {
        std::lock_guard guard(lock_);
        if (driving_ || multi_ == nullptr) {
            return;
        }
        fd_set readable;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        int highest = -1;
        curl_multi_fdset(multi_, &readable, &writable, &failed, &highest);
        for (int fd = 0; fd <= highest; ++fd) {
            const short events = static_cast<short>((FD_ISSET(fd, &readable) ? POLLIN : 0) |
                                                    (FD_ISSET(fd, &writable) ? POLLOUT : 0));
            if (events != 0 || FD_ISSET(fd, &failed)) {
                fds.push_back({fd, events, 0});
            }
        }
        curl_multi_timeout(multi_, &curlMs);
    }
    int64_t sleepMs = kLookMs;
    if (timeoutMs >= 0) {
        sleepMs = std::min(sleepMs, timeoutMs);
    }
    if (curlMs >= 0) {
        sleepMs = std::min<int64_t>(sleepMs, curlMs);
    }
    if (!seen) {
        ::poll(fds.data(), fds.size(), static_cast<int>(sleepMs));
        return;
    }
    // Only the loop's sleep ends on a wake-up of the message queue.
    fds.push_back({wakeFd_, POLLIN, 0});
    ++sleepers_;
    if (MessageQueue::instance().wakeCount() == *seen) {
        ::poll(fds.data(), fds.size(), static_cast<int>(sleepMs));
    }
    --sleepers_;
    if (fds.back().revents & POLLIN) {
        uint64_t count = 0;
        (void)!::read(wakeFd_, &count, sizeof count);
    }
}

void HttpDriver::backstop() {
    std::unique_lock guard(backstopLock_);
    while (!stop_) {
        if (!busy()) {
            backstopIdle_ = true;
            backstopWake_.wait(guard);
            backstopIdle_ = false;
            continue;
        }
        if (steadyMs() - lastLoopDrive_.load() <= kBackstopMs) {
            backstopWake_.wait_for(guard, std::chrono::milliseconds(kLookMs));
            continue;
        }
        guard.unlock();
        perform();
        sleepOnSockets(kLookMs, std::nullopt);
        guard.lock();
    }
}

} // namespace plat
