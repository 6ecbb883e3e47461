/*
 * Serves HTTP connections while keeping the raw bytes of the request in progress.
 * process_and_close_socket owns a connection from start to close: it puts a record on its stack,
 * publishes it through a thread-local pointer and feeds process_request from a stream that copies
 * what the parser consumes into that record. Handlers called on the same thread can therefore
 * reach the bytes and the socket through the static accessors. The record is cleared between
 * requests and unpublished before the function returns.
 */
#include "RecordingServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kelosvc {

namespace {

struct Connection {
    int socket = -1;
    std::string bytes;
};

// Points into the stack frame of process_and_close_socket, so it must not outlive that call. Work
// that a handler passes to another thread does not see it.
thread_local Connection* current = nullptr;

// Hang-up and error count as ready, so the next recv or send reports them at once instead of
// waiting out the timeout. A timeout and a failed poll both give false.
bool waitFor(int socket, short events, int timeoutMs) {
    pollfd p{socket, events, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// A stream over the connection's socket that records every byte it hands to the parser.
class RecordingStream : public httplib::Stream {
public:
    RecordingStream(Connection& connection, int readTimeoutMs, int writeTimeoutMs)
        : c_(connection), readMs_(readTimeoutMs), writeMs_(writeTimeoutMs) {}

    bool is_readable() const override { return waitFor(c_.socket, POLLIN, readMs_); }
    bool is_writable() const override { return waitFor(c_.socket, POLLOUT, writeMs_); }

    ssize_t read(char* ptr, size_t size) override {
        // The parser reads a byte at a time; the socket is read in blocks.
        if (next_ == buffered_.size()) {
            if (!is_readable()) {
                return -1;
            }
            buffered_.resize(4096);
            const ssize_t n = ::recv(c_.socket, buffered_.data(), buffered_.size(), 0);
            // Cut to what arrived: 300 bytes leave a size of 300. End of stream or an error leaves
            // it empty, so the next call goes back to the socket.
            buffered_.resize(n > 0 ? static_cast<size_t>(n) : 0);
            next_ = 0;
            if (n <= 0) {
                return n;
            }
        }
        // May return less than asked: with 300 bytes buffered, a request for 1000 gets 300. Only
        // these are recorded; bytes of a following request stay buffered and out of the current
        // record.
        const size_t n = std::min(size, buffered_.size() - next_);
        std::memcpy(ptr, buffered_.data() + next_, n);
        c_.bytes.append(ptr, n);
        next_ += n;
        return static_cast<ssize_t>(n);
    }

    // Bytes read from the socket and not yet handed to the parser.
    [[nodiscard]] bool hasBuffered() const { return next_ < buffered_.size(); }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        // MSG_NOSIGNAL makes a write to a closed peer fail with -1 rather than raise SIGPIPE,
        // which by default ends the process.
        return ::send(c_.socket, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    socket_t socket() const override { return c_.socket; }

private:
    void address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        const int rc = remote ? ::getpeername(c_.socket, reinterpret_cast<sockaddr*>(&addr), &len)
                              : ::getsockname(c_.socket, reinterpret_cast<sockaddr*>(&addr), &len);
        char host[NI_MAXHOST] = "";
        char serv[NI_MAXSERV] = "";
        // The numeric flags avoid name lookups. On failure ip and port keep the caller's values.
        if (rc == 0 && ::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof(host), serv,
                                     sizeof(serv), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host;
            port = std::atoi(serv);
        }
    }

    Connection& c_;
    std::string buffered_;
    size_t next_ = 0;
    int readMs_;
    int writeMs_;
};

} // namespace

const std::string* RecordingServer::currentRequestBytes() {
    return current != nullptr ? &current->bytes : nullptr;
}

int RecordingServer::currentSocket() { return current != nullptr ? current->socket : -1; }

bool RecordingServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    Connection connection{sock, {}};
    current = &connection;
    RecordingStream stream(connection, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                           static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    const auto idleLimit = std::chrono::seconds(keep_alive_timeout_sec_);
    size_t left = keep_alive_max_count_;
    bool ok = true;
    while (left > 0 && !stopping_) {
        // Wait for the next request in short steps, so that stopping is not held up.
        const auto idleSince = std::chrono::steady_clock::now();
        bool readable = false;
        // The buffer is checked first: a pipelined request may already have been taken off the
        // socket, where poll would no longer see it.
        while (!stopping_ && !(readable = stream.hasBuffered() || waitFor(sock, POLLIN, 20)) &&
               std::chrono::steady_clock::now() - idleSince < idleLimit) {
        }
        if (!readable) {
            break;
        }
        connection.bytes.clear();
        bool closed = false;
        // On the last permitted request, left == 1 asks for the connection to be closed after the
        // response.
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed) {
            break;
        }
        --left;
    }
    current = nullptr;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace kelosvc
