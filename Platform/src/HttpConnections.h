#pragma once

#include <curl/curl.h>

namespace plat {

// The kept connections of one HTTP session: its own libcurl connection cache, shared by the
// transfers of its exchanges, so that they outlive no session and no session uses another's.
// Ending it closes them.
class HttpConnections {
public:
    HttpConnections();
    HttpConnections(const HttpConnections&) = delete;
    HttpConnections& operator=(const HttpConnections&) = delete;
    ~HttpConnections();

    // Null when libcurl could not make it; transfers then keep their connections in the driver.
    [[nodiscard]] CURLSH* share() const { return share_; }

private:
    CURLSH* share_;
};

} // namespace plat
