#pragma once

#include <httplib.h>

#include <atomic>
#include <string>

namespace kelosvc {

// A plain HTTP server that keeps the exact bytes of each request it reads. A handler running
// on the connection's thread finds them with currentRequestBytes(), and the connection's socket
// with currentSocket().
class RecordingServer : public httplib::Server {
public:
    // The raw bytes of the request whose handler runs on this thread; null outside one.
    [[nodiscard]] static const std::string* currentRequestBytes();
    // The socket of the connection served on this thread; -1 outside one.
    [[nodiscard]] static int currentSocket();

    // Ends the wait for further requests on kept connections.
    void stopConnections() { stopping_ = true; }

private:
    bool process_and_close_socket(socket_t sock) override;

    std::atomic<bool> stopping_{false};
};

} // namespace kelosvc
