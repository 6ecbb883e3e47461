/*
 * Checks what a caller gives for a request, builds the URL and settings from it, and passes the
 * exchange itself on to HttpExchange and HttpDriver. A session is connected first, then opens
 * requests, with no new one while the last is unclosed. The request shares ownership of its
 * exchange, whereas the session only watches it through a weak pointer and closes it when the
 * session ends first. The certificate file is one setting for the process, behind its own lock.
 */
#include "plat/Http.h"

#include "HttpExchange.h"
#include "HttpConnections.h"
#include "HttpDriver.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

std::mutex caLock;

std::string& caFile() {
    // The environment gives the first value only; setCertificateAuthorities overwrites it for the
    // process.
    static std::string file = [] {
        const char* env = std::getenv("ZORVETTA_CA_FILE");
        return std::string(env != nullptr ? env : "");
    }();
    return file;
}

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
}

// A host name, an IPv4 address or a bracketed IPv6 address; nothing that could change what
// the URL built from it means.
bool isHost(std::string_view host) {
    // Only the characters inside the brackets are checked, not the form of the address. "[]" is
    // too short and then fails below, where brackets are not host characters.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const auto inner = host.substr(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                   c == ':' || c == '.';
        });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), isHostChar);
}

bool isPath(std::string_view path) {
    // A space or line break could end the request line or a header early, and '#' would start a
    // fragment. Empty text passes.
    return std::none_of(path.begin(), path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '#';
    });
}

bool isToken(std::string_view verb) {
    return !verb.empty() &&
           std::all_of(verb.begin(), verb.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}

// Runs after an explicit close as well, so HttpExchange::close must bear a second call.
HttpRequest::~HttpRequest() { close(); }

bool HttpRequest::send(std::string_view headers, std::string_view body) {
    return exchange_->send(headers, body);
}

std::optional<std::string> HttpRequest::contentLength() const { return exchange_->contentLength(); }

int HttpRequest::statusCode() const { return exchange_->statusCode(); }

HttpAvailable HttpRequest::queryDataAvailable() { return exchange_->queryDataAvailable(); }

bool HttpRequest::read(void* buffer, uint32_t size, uint32_t& bytesRead) {
    return exchange_->read(buffer, size, bytesRead);
}

void HttpRequest::close() { exchange_->close(); }

HttpSession::HttpSession(std::string agent)
    : agent_(std::move(agent)), connections_(std::make_shared<HttpConnections>()) {}

HttpSession::~HttpSession() {
    // The locked pointer keeps the exchange alive until it is closed and cancelled, even if its
    // request goes meanwhile.
    if (auto open = open_.lock()) {
        open->close();
        if (HttpDriver* driver = HttpDriver::existing()) {
            driver->cancel(*open);
        }
    }
}

void HttpSession::setStatusCallback(StatusCallback callback) { callback_ = std::move(callback); }

bool HttpSession::connect(std::string host, uint16_t port) {
    if (!isHost(host) || port == 0) {
        return false;
    }
    host_ = std::move(host);
    port_ = port;
    return true;
}

std::unique_ptr<HttpRequest> HttpSession::openRequest(std::string verb, std::string path,
                                                      std::string accept, unsigned flags) {
    // host_ is empty until connect succeeds. accept ends up in a header line, so it is held to the
    // rules of a path.
    if (host_.empty() || !isToken(verb) || !isPath(path) || !isPath(accept)) {
        return nullptr;
    }
    if (auto previous = open_.lock(); previous && !previous->isClosed()) {
        return nullptr;
    }
    // "a" becomes "/a" and an empty path "/"; without the slash the path would run on from the
    // port.
    if (path.empty() || path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    HttpSetup setup;
    setup.verb = std::move(verb);
    const char* scheme = (flags & HTTP_FLAG_SECURE) ? "https://" : "http://";
    setup.server = host_ + ":" + std::to_string(port_);
    setup.url = scheme + setup.server + path;
    if (!accept.empty()) {
        setup.headers.push_back("Accept: " + accept);
    }
    setup.agent = agent_;
    setup.caFile = certificateAuthorities();
    setup.flags = flags;
    setup.maxBody = maxBody_;
    setup.connectMs = connectMs_;
    setup.stallMs = stallMs_;
    setup.clock = clock_;
    setup.connections = connections_;
    auto exchange = std::make_shared<HttpExchange>(std::move(setup), callback_);
    open_ = exchange;
    return std::make_unique<HttpRequest>(std::move(exchange));
}

void HttpSession::setMaxBodySize(uint64_t bytes) { maxBody_ = bytes; }

void HttpSession::setTimeouts(long connectMs, long stallMs) {
    // Floors for zero and negative values too: a stallMs of 200 becomes 1000.
    connectMs_ = std::max(1L, connectMs);
    stallMs_ = std::max(1000L, stallMs);
}

// Only the pointer is kept, so the clock must outlive its use by the session and its exchanges.
void HttpSession::setClock(const Clock* clock) { clock_ = clock; }

void HttpSession::refuseNextExchange(Refusal how) { HttpDriver::instance().refuseNext(how); }

void HttpSession::setCertificateAuthorities(std::string file) {
    std::lock_guard guard(caLock);
    caFile() = std::move(file);
}

std::string HttpSession::certificateAuthorities() {
    std::lock_guard guard(caLock);
    return caFile();
}

} // namespace plat
