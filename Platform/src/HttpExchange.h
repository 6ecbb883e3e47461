#pragma once

#include "plat/Http.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class HttpConnections;

// What an exchange needs to run; fixed when it is sent.
struct HttpSetup {
    std::string verb;
    std::string url;
    std::string server; // "host:port", for reports
    std::vector<std::string> headers; // "Name: value" lines, sent in this order
    std::string body;
    std::string agent;
    std::string caFile;
    unsigned flags = 0;
    uint64_t maxBody = 0;
    long connectMs = 0;
    long stallMs = 0;
    const Clock* clock = nullptr; // of the stall time; null: the machine's monotonic clock
    std::shared_ptr<HttpConnections> connections; // the session's kept connections
};

// The state one request shares with the driver that runs it. The driver feeds it from libcurl's
// callbacks; the request's owner queries and reads it; status reports go out under reportLock_
// so that close() can wait for a report under way on another thread.
class HttpExchange : public std::enable_shared_from_this<HttpExchange> {
public:
    HttpExchange(HttpSetup setup, HttpSession::StatusCallback callback);

    [[nodiscard]] bool send(std::string_view headers, std::string_view body);
    void close();
    [[nodiscard]] bool isClosed() const;

    [[nodiscard]] std::optional<std::string> contentLength() const;
    [[nodiscard]] int statusCode() const;
    [[nodiscard]] HttpAvailable queryDataAvailable();
    [[nodiscard]] bool read(void* buffer, uint32_t size, uint32_t& bytesRead);

    // Driver side.
    [[nodiscard]] const HttpSetup& setup() const { return setup_; }
    // One header line as received, with its line end; false aborts the exchange.
    [[nodiscard]] bool onHeaderLine(std::string_view line);
    // Body bytes; false aborts the exchange (closed, or over the size limit).
    [[nodiscard]] bool onBody(const char* data, size_t size);
    // The transfer is over, successfully or not.
    void onDone(bool ok);

private:
    void report(HttpStatus status);
    void endOfHeaders(std::unique_lock<std::mutex>& lock);

    HttpSetup setup_;
    HttpSession::StatusCallback callback_;

    mutable std::mutex lock_;
    std::recursive_mutex reportLock_;
    bool sent_ = false;
    bool closed_ = false;
    bool sendReported_ = false; // the first RequestComplete went out
    bool headersIn_ = false;    // status and Content-Length are published
    bool done_ = false;
    bool failed_ = false;
    bool pending_ = false;      // a query found nothing and waits for a report
    int status_ = 0;
    int receivingStatus_ = 0;
    std::optional<std::string> contentLength_;
    std::optional<std::string> receivingLength_;
    std::string body_;
    size_t readPos_ = 0;
    uint64_t received_ = 0;
};

} // namespace plat
