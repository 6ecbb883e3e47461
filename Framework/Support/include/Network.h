#pragma once

#include "BitRateMeter.h"

#include "KeloEvent.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace plat {
class Clock;
class HttpRequest;
class HttpSession;
enum class HttpStatus : uint32_t;
} // namespace plat

// One HTTP exchange at a time with one server. The platform reports progress from the UI
// thread's message loop, or from a thread of its own while the loop is away; Network drives its
// state from those reports, reads the whole body into one buffer and posts
// EVENT_REQUEST_COMPLETE or EVENT_REQUEST_FAILED to the main window. The UI thread then takes
// the body with getLastRequestBuffer, or returns a failed transport to idle with
// resetAfterFailure. Port 33443 selects TLS with the server's certificate checked in full.
class Network {
public:
    enum State : int {
        NETWORK_IDLE = 0,     // ready for a request
        NETWORK_OPENING = 1,  // a request is being opened
        NETWORK_SENT = 2,     // the request went to the platform
        NETWORK_QUERYING = 3, // waiting for body bytes
        NETWORK_READING = 4,  // reading body bytes
        NETWORK_COMPLETE = 5, // the whole body is in; waiting for the caller to take it
        NETWORK_FAILED = 6,   // the exchange failed or was cancelled
        NETWORK_MADE = 7,     // constructed; the connection is not open
    };

    static constexpr int SECURE_PORT = 33443;
    static constexpr uint32_t CHUNK_SIZE = 32768;
    static constexpr uint32_t MAX_CHUNK = 102400;
    // The largest response body taken; a longer one fails the exchange.
    static constexpr uint64_t MAX_BODY = 8u << 20;

    // "host:port" (split at the last colon); opens the connection at once.
    explicit Network(std::string hostAndPort);
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;
    ~Network();

    // 0 when the request went out; 1 when an exchange is under way (nothing is sent); 2 without
    // a connection; 3 when the request could not be opened (the transport stays idle).
    int post(const std::string& path, const char* body);
    int get(const std::string& path);
    // Starts a bit-rate test on this transport: whatever the previous exchange left, the
    // transport is made idle and the path is fetched while its reads are measured. The result
    // arrives as EVENT_BITRATE; a test posts no request event.
    int measureBitRate(const std::string& path);

    [[nodiscard]] int getStatus() const { return state_.load(); }
    // Waits until no exchange is under way (it completed, failed or never started) or the limit
    // has passed; true when none is under way. Any thread.
    [[nodiscard]] bool waitForEnd(std::chrono::milliseconds limit) const;
    [[nodiscard]] bool isSecure() const { return secure_; }
    [[nodiscard]] bool isConnected() const { return connected_; }
    [[nodiscard]] bool isMeasuring() const { return measuring_.load(); }
    // In NETWORK_COMPLETE: the body (followed by a zero byte, delete[] by the caller) and the
    // transport is idle again; otherwise null and nothing changes.
    [[nodiscard]] char* getLastRequestBuffer();
    // The body length of the last buffer handed over.
    [[nodiscard]] size_t getLastRequestLength() const { return lastLength_; }
    // In NETWORK_FAILED (or after a request that could not be opened): closes what is left of
    // the exchange and makes the transport idle; true when it did.
    bool resetAfterFailure();
    void shutdown() { closeConnection(); }
    // The clock that times a stalled exchange on transports opened from now on: the machine's
    // unless set (a test moves a virtual one past the stall time); null sets it back.
    static void setStallClock(const plat::Clock* clock);

private:
    bool openConnection(const std::string& host, uint16_t port);
    int fetch(const char* verb, const std::string& path, const char* body);
    void cancelConnection();
    void closeConnection();
    void statusCallback(plat::HttpStatus status);
    bool readHeader();
    void queryContent();
    bool readContent();
    bool append(uint32_t got);
    void finishBody();
    void fail();
    std::unique_ptr<plat::HttpRequest> takeRequest();
    // Posts an event with one parameter, or none for a negative one.
    static void postEvent(KeloEvent event, long param);

    std::unique_ptr<plat::HttpSession> session_;
    // Held by the platform's thread while it handles a report, and by whoever swaps request_.
    std::recursive_mutex requestLock_;
    std::unique_ptr<plat::HttpRequest> request_;
    std::string hostAndPort_;
    bool connected_ = false;
    bool secure_ = false;
    std::atomic<int> state_{NETWORK_MADE};
    std::unique_ptr<char[]> chunkBuffer_;
    uint32_t chunkCapacity_ = 0;
    uint32_t bytesAvailable_ = 0;
    std::unique_ptr<char[]> content_;
    uint64_t contentCapacity_ = 0; // bytes content_ holds before its zero byte
    uint64_t contentLength_ = 0;
    uint64_t contentRead_ = 0;
    size_t lastLength_ = 0;
    std::atomic<bool> measuring_{false};
    BitRateMeter meter_;
};
