#include "Network.h"

#include "Events.h"
#include "Utils.h"
#include "plat/Http.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <thread>

namespace {

constexpr const char* kAgent = "Torvan";
constexpr const char* kXmlHeader = "Content-Type: application/xml\r\n";

std::atomic<const plat::Clock*> stallClock{nullptr};

bool parsePort(std::string_view text, uint16_t& port) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace

Network::Network(std::string hostAndPort)
    : hostAndPort_(std::move(hostAndPort)), chunkBuffer_(new char[CHUNK_SIZE]), chunkCapacity_(CHUNK_SIZE) {
    const auto colon = hostAndPort_.rfind(':');
    uint16_t port = 0;
    if (colon == std::string::npos || !parsePort(std::string_view(hostAndPort_).substr(colon + 1), port)) {
        return; // stays NETWORK_MADE: every request answers 2
    }
    secure_ = port == SECURE_PORT;
    openConnection(hostAndPort_.substr(0, colon), port);
}

Network::~Network() { closeConnection(); }

void Network::setStallClock(const plat::Clock* clock) { stallClock = clock; }

bool Network::openConnection(const std::string& host, uint16_t port) {
    if (!session_) {
        session_ = std::make_unique<plat::HttpSession>(kAgent);
        session_->setStatusCallback([this](plat::HttpStatus status) { statusCallback(status); });
        session_->setMaxBodySize(MAX_BODY);
        session_->setClock(stallClock.load());
    }
    state_ = NETWORK_IDLE;
    if (!session_->connect(host, port)) {
        return false;
    }
    connected_ = true;
    return true;
}

int Network::post(const std::string& path, const char* body) {
    if (state_ != NETWORK_IDLE) {
        return 1;
    }
    return fetch("POST", path, body != nullptr ? body : "");
}

int Network::get(const std::string& path) {
    if (state_ != NETWORK_IDLE) {
        return 1;
    }
    return fetch("GET", path, nullptr);
}

int Network::measureBitRate(const std::string& path) {
    if (!connected_) {
        return 2;
    }
    takeRequest().reset();
    state_ = NETWORK_IDLE;
    meter_.reset();
    measuring_ = true;
    const int result = fetch("GET", path, nullptr);
    if (result != 0) {
        measuring_ = false;
    }
    return result;
}

int Network::fetch(const char* verb, const std::string& path, const char* body) {
    if (!connected_) {
        return 2;
    }
    state_ = NETWORK_OPENING;
    unsigned flags = plat::HTTP_FLAG_RELOAD | plat::HTTP_FLAG_KEEP_CONNECTION;
    if (secure_) {
        flags |= plat::HTTP_FLAG_SECURE;
    }
    auto request = session_->openRequest(verb, path, "*/*", flags);
    if (!request) {
        state_ = NETWORK_IDLE;
        return 3;
    }
    content_.reset();
    contentCapacity_ = 0;
    contentLength_ = 0;
    contentRead_ = 0;
    bytesAvailable_ = 0;
    plat::HttpRequest* sending = request.get();
    {
        std::lock_guard guard(requestLock_);
        request_ = std::move(request);
    }
    // The state moves on before the send: the first report may come before send returns.
    state_ = NETWORK_SENT;
    const bool post = body != nullptr;
    if (!sending->send(post ? kXmlHeader : "", post ? std::string_view(body) : std::string_view())) {
        takeRequest().reset();
        state_ = NETWORK_IDLE;
        return 3;
    }
    return 0;
}

bool Network::waitForEnd(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int state = state_;
        if (state != NETWORK_OPENING && state != NETWORK_SENT && state != NETWORK_QUERYING &&
            state != NETWORK_READING) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

char* Network::getLastRequestBuffer() {
    if (state_ != NETWORK_COMPLETE) {
        return nullptr;
    }
    lastLength_ = static_cast<size_t>(contentRead_);
    char* body = content_.release();
    state_ = NETWORK_IDLE;
    return body;
}

bool Network::resetAfterFailure() {
    const int state = state_;
    if (state != NETWORK_FAILED && state != NETWORK_OPENING) {
        return false;
    }
    takeRequest().reset();
    content_.reset();
    state_ = connected_ ? NETWORK_IDLE : NETWORK_MADE;
    return true;
}

std::unique_ptr<plat::HttpRequest> Network::takeRequest() {
    std::lock_guard guard(requestLock_);
    return std::move(request_);
}

void Network::cancelConnection() {
    state_ = NETWORK_FAILED;
    takeRequest().reset();
}

void Network::closeConnection() {
    takeRequest().reset();
    session_.reset();
    connected_ = false;
}

void Network::postEvent(KeloEvent event, long param) {
    if (param < 0) {
        Events::postEvent(event);
    } else {
        Events::postEvent(event, param);
    }
}

void Network::fail() {
    cancelConnection();
    if (measuring_.exchange(false)) {
        return; // a bit-rate test tells nobody of its failure
    }
    postEvent(EVENT_REQUEST_FAILED, -1);
}

void Network::statusCallback(plat::HttpStatus status) {
    std::lock_guard guard(requestLock_);
    const int state = state_;
    const bool underWay = state == NETWORK_SENT || state == NETWORK_QUERYING || state == NETWORK_READING;
    if (status == plat::HttpStatus::ClosingConnection) {
        // The connection went away in the middle of the exchange: it has failed.
        if (underWay) {
            fail();
        }
        return;
    }
    if (!request_) {
        return;
    }
    if (state == NETWORK_SENT) {
        if (!readHeader()) {
            fail();
            return;
        }
        queryContent();
    } else if (state == NETWORK_QUERYING) {
        queryContent();
    }
}

bool Network::readHeader() {
    contentLength_ = 0;
    if (state_ == NETWORK_FAILED || !request_) {
        return false;
    }
    const auto length = request_->contentLength();
    const int status = request_->statusCode();
    if (!length || status < 200 || status > 299) {
        return false;
    }
    uint64_t announced = 0;
    const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), announced);
    if (ec != std::errc() || end != length->data() + length->size() || announced == 0 || announced > MAX_BODY) {
        return false;
    }
    contentLength_ = announced;
    contentCapacity_ = announced;
    content_.reset(new char[announced + 1]);
    content_[0] = '\0';
    return true;
}

void Network::queryContent() {
    if (state_ == NETWORK_FAILED) {
        return;
    }
    bytesAvailable_ = 0;
    state_ = NETWORK_QUERYING;
    plat::HttpAvailable available{plat::HttpResult::Failed, 0};
    for (;;) {
        available = request_->queryDataAvailable();
        if (available.result != plat::HttpResult::Ok || available.bytes == 0) {
            break;
        }
        bytesAvailable_ = available.bytes;
        if (!readContent()) {
            return; // the exchange ended inside the read
        }
    }
    if (available.result == plat::HttpResult::Pending) {
        state_ = NETWORK_QUERYING;
    } else if (available.result == plat::HttpResult::Failed) {
        fail();
    } else {
        finishBody();
    }
}

bool Network::readContent() {
    if (state_ == NETWORK_FAILED) {
        return false;
    }
    state_ = NETWORK_READING;
    while (bytesAvailable_ > 0) {
        // More than the largest chunk is read in pieces.
        const uint32_t wanted = std::min(bytesAvailable_, MAX_CHUNK);
        if (chunkCapacity_ < wanted) {
            chunkBuffer_.reset(new char[wanted]);
            chunkCapacity_ = wanted;
        }
        if (measuring_) {
            meter_.beforeRead(Utils::getTime());
        }
        uint32_t got = 0;
        if (!request_->read(chunkBuffer_.get(), wanted, got) || got == 0) {
            fail();
            return false;
        }
        if (!append(got)) {
            fail();
            return false;
        }
        bytesAvailable_ -= std::min(bytesAvailable_, got);
        if (measuring_) {
            if (const auto rate = meter_.afterRead(got, Utils::getTime())) {
                measuring_ = false;
                cancelConnection();
                postEvent(EVENT_BITRATE, *rate);
                return false;
            }
        }
    }
    return true;
}

bool Network::append(uint32_t got) {
    const uint64_t total = contentRead_ + got;
    if (total > MAX_BODY) {
        return false;
    }
    if (total > contentCapacity_) {
        // More than announced: the announcement grows with the body.
        const uint64_t capacity = std::min<uint64_t>(std::max(total, contentCapacity_ * 2), MAX_BODY);
        std::unique_ptr<char[]> grown(new char[capacity + 1]);
        std::memcpy(grown.get(), content_.get(), static_cast<size_t>(contentRead_));
        content_ = std::move(grown);
        contentCapacity_ = capacity;
    }
    std::memcpy(content_.get() + contentRead_, chunkBuffer_.get(), got);
    contentRead_ = total;
    contentLength_ = std::max(contentLength_, total);
    content_[contentRead_] = '\0';
    return true;
}

void Network::finishBody() {
    if (contentRead_ == 0 || contentRead_ != contentLength_) {
        fail();
        return;
    }
    takeRequest().reset();
    if (measuring_.exchange(false)) {
        // The test file ended before either limit: no figure, and nothing for anyone to take.
        content_.reset();
        state_ = NETWORK_IDLE;
        return;
    }
    // The last write of this thread: the UI thread takes over once it is told.
    state_ = NETWORK_COMPLETE;
    postEvent(EVENT_REQUEST_COMPLETE, -1);
}
