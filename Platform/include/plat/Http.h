#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class Clock;

// What an HTTP session reports while an exchange runs. The numbers are
// the ones the transport above expects.
enum class HttpStatus : uint32_t {
    // The server's connection went away before the exchange was over.
    ClosingConnection = 50,
    // The request was sent and the response headers are in (or the exchange failed before
    // them), or bytes that a pending query waited for have arrived, or the body has ended.
    RequestComplete = 100,
};

// Options of one request.
enum HttpFlags : unsigned {
    HTTP_FLAG_RELOAD = 1,          // always from the server (this layer never caches)
    HTTP_FLAG_KEEP_CONNECTION = 2, // ask the server to keep the connection for the next request
    HTTP_FLAG_SECURE = 4,          // TLS, with the server's certificate and name checked in full
};

enum class HttpResult {
    Ok,      // the answer is valid
    Pending, // nothing yet; a RequestComplete report follows when there is
    Failed,  // the exchange failed or was closed
};

struct HttpAvailable {
    HttpResult result;
    uint32_t bytes; // with Ok: bytes ready to read; 0 means the body has ended
};

class HttpConnections;
class HttpExchange;

// One open request. The query and read operations below may be called from the status callback
// or from any other thread.
class HttpRequest {
public:
    explicit HttpRequest(std::shared_ptr<HttpExchange> exchange);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    // Closes the request (see close).
    ~HttpRequest();

    // Starts the exchange: headers is a block of "Name: value\r\n" lines, body is copied.
    // Returns at once; false when the request was already sent or closed, or the transport
    // cannot take it.
    [[nodiscard]] bool send(std::string_view headers, std::string_view body);

    // The Content-Length header of the response, when the headers are in and carry one.
    [[nodiscard]] std::optional<std::string> contentLength() const;
    // The response's status code; 0 before the headers are in.
    [[nodiscard]] int statusCode() const;

    [[nodiscard]] HttpAvailable queryDataAvailable();
    // Copies up to size body bytes into buffer; false when the exchange failed or was closed.
    [[nodiscard]] bool read(void* buffer, uint32_t size, uint32_t& bytesRead);

    // Aborts the exchange. No status report starts after close returns, and one that is under
    // way on another thread has ended by then. Safe to call from the status callback.
    void close();

private:
    std::shared_ptr<HttpExchange> exchange_;
};

// A session with one server: one exchange at a time, connections kept between exchanges when the
// request asks for it. A request goes out at most once: when a kept connection dies before the
// answer, the exchange fails rather than being sent again; so a connection is used again only
// while the server is sure to be keeping it (see kKeptIdleMs).
//
// Exchanges move on while the UI thread's message loop looks for messages or waits, which wakes
// on their sockets; when the loop stays away longer than a moment, a platform thread moves them
// on instead. Status reports therefore come from either thread, never inside send or close.
class HttpSession {
public:
    using StatusCallback = std::function<void(HttpStatus)>;

    // A kept connection is used again only while it has been idle for less than this since the
    // end of the session's exchange before (on the session's clock); otherwise the request goes
    // out on a fresh connection and the kept ones are closed. A server closes an idle connection
    // once its keep-alive runs out (commonly 2 to 75 s, the test service's 1 s), and a request
    // that crosses that close on the wire is lost. Half a second stays well below those times,
    // with room for the round trip and for the end of an exchange being seen up to about 300 ms
    // late while the UI thread is busy, and still keeps batches that follow one another at once
    // on one connection.
    static constexpr int64_t kKeptIdleMs = 500;

    // The fewest bytes (request and answer, headers included) an exchange must move in each span
    // of the stall time (30 s) not to fail as stalled. 1 KiB in 30 s is 34 bytes a second, about
    // 270 bit/s: a thirty-fifth of the slowest link a phone of this kind ran on, a 9.6 kbit/s
    // data call, which moves 36 KB in 30 s. An answer trickled a byte a second moves 30 bytes.
    static constexpr int64_t kStallBytes = 1024;

    // For tests of what a caller does when a request cannot be posted: how the next exchange
    // sent in the process is refused. Nothing goes on the network.
    enum class Refusal {
        None,
        Send,     // send returns false, as when the transport cannot run exchanges at all
        Transfer, // send succeeds but libcurl does not take the transfer: the first report fails
    };
    static void refuseNextExchange(Refusal how);

    // The agent name goes out as the User-Agent header.
    explicit HttpSession(std::string agent);
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    // Ends the exchange under way without a report; never call it from the callback.
    ~HttpSession();

    // Set before the first request; see the class comment for the thread it is called on.
    void setStatusCallback(StatusCallback callback);

    // The server of later requests. False for an empty host, a host text that is not a name or
    // address, or port 0. Nothing goes on the network here.
    [[nodiscard]] bool connect(std::string host, uint16_t port);

    // Opens a request with the verb ("GET", "POST"), the path (a "/" is put in front when it
    // has none) and accepted types for the Accept header; null without a server or while the
    // previous request of this session is still open.
    [[nodiscard]] std::unique_ptr<HttpRequest> openRequest(std::string verb, std::string path,
                                                           std::string accept, unsigned flags);

    // A response body larger than this fails the exchange. 8 MiB unless set.
    void setMaxBodySize(uint64_t bytes);
    // An exchange fails when connecting takes longer than connectMs, or when fewer than
    // kStallBytes bytes of the request and the answer have moved in the last stallMs (looked at
    // every 50 ms): a stall, whether nothing moves or an answer trickles. 20 s and 30 s unless
    // set; stallMs is at least 1000.
    void setTimeouts(long connectMs, long stallMs);
    // The clock that times stallMs and the idle time of kept connections: the machine's
    // monotonic clock unless set (null sets it back). It must outlive the exchanges that use it.
    void setClock(const Clock* clock);

    // The file of certificate authorities that TLS trusts, for every session of the process.
    // Empty (the default unless $ZORVETTA_CA_FILE names one) means the system's authorities.
    static void setCertificateAuthorities(std::string caFile);
    [[nodiscard]] static std::string certificateAuthorities();

private:
    StatusCallback callback_;
    std::string agent_;
    std::string host_;
    uint16_t port_ = 0;
    uint64_t maxBody_ = 8u << 20;
    long connectMs_ = 20000;
    long stallMs_ = 30000;
    const Clock* clock_ = nullptr;
    std::weak_ptr<HttpExchange> open_;
    std::shared_ptr<HttpConnections> connections_;
};

} // namespace plat
