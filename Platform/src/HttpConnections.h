#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <optional>

namespace plat {

// The kept connections of one HTTP session: its own libcurl connection cache, shared by the
// transfers of its exchanges, so that they outlive no session and no session uses another's.
// A cache whose connections have been idle too long is ended before the next transfer (its
// connections close) and an empty one takes its place. Ending it closes them. Only the HTTP
// driver uses it, under its lock.
class HttpConnections {
public:
    HttpConnections();
    HttpConnections(const HttpConnections&) = delete;
    HttpConnections& operator=(const HttpConnections&) = delete;
    ~HttpConnections();

    // The cache for a transfer that starts at nowMs: the kept one while its connections have
    // been idle for less than HttpSession::kKeptIdleMs, otherwise a fresh one. Null when there is
    // none to use; the transfer then keeps no connection.
    [[nodiscard]] CURLSH* shareAt(int64_t nowMs);
    // A transfer of the session ended at atMs: its connection, when kept, is idle from then on.
    void transferEnded(int64_t atMs) { lastEnd_ = atMs; }

private:
    [[nodiscard]] static CURLSH* makeShare();

    CURLSH* share_ = nullptr;
    std::optional<int64_t> lastEnd_; // on the clock of the session's exchanges
};

} // namespace plat
