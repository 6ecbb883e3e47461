/*
 * Carries one HTTP request from send() to the last byte read, as a state machine whose flags are
 * guarded by lock_. send() completes the setup and hands the exchange to the driver, which feeds
 * in header lines, body bytes and the end of the transfer. Body bytes collect in body_ until the
 * owner reads them. A query that finds nothing arms pending_, and the next body bytes or the end
 * disarm it with one report. Reports go out with lock_ released, because the callback may call
 * back into the exchange.
 */
#include "HttpExchange.h"

#include "HttpDriver.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <strings.h>

namespace plat {

namespace {

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// "HTTP/1.1 200 OK" gives 200; 0 when the line is not a status line.
int parseStatusLine(std::string_view line) {
    if (line.substr(0, 5) != "HTTP/") {
        return 0;
    }
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    // "HTTP/1.1 404 Not Found" leaves "404". The end check below turns "4x4" into 0, since the
    // number stops after the first 4.
    const auto code = trim(line.substr(space + 1)).substr(0, 3);
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    return ec == std::errc() && end == code.data() + code.size() ? value : 0;
}

// The lines of a "Name: value\r\n" block, without their line ends; empty lines are dropped.
std::vector<std::string> splitHeaderBlock(std::string_view block) {
    std::vector<std::string> lines;
    while (!block.empty()) {
        const auto end = block.find('\n');
        const auto line = trim(block.substr(0, end));
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 1);
    }
    return lines;
}

} // namespace

HttpExchange::HttpExchange(HttpSetup setup, HttpSession::StatusCallback callback)
    : setup_(std::move(setup)), callback_(std::move(callback)) {}

// Works once: sent_ is set before the header lines are checked, so a refused call cannot be
// repeated.
bool HttpExchange::send(std::string_view headers, std::string_view body) {
    {
        std::lock_guard guard(lock_);
        if (sent_ || closed_) {
            return false;
        }
        sent_ = true;
        // Header lines carrying a line break inside would smuggle a request of their own.
        for (auto& line : splitHeaderBlock(headers)) {
            if (line.find('\r') != std::string::npos) {
                return false;
            }
            setup_.headers.push_back(std::move(line));
        }
        setup_.body.assign(body);
    }
    return HttpDriver::instance().start(shared_from_this());
}

// Takes the locks in the same order as report(), reportLock_ before lock_; the other order could
// deadlock. reportLock_ is recursive, so a callback can close its own exchange. Once this returns,
// no further report starts.
void HttpExchange::close() {
    std::lock_guard reporting(reportLock_);
    std::lock_guard guard(lock_);
    closed_ = true;
}

bool HttpExchange::isClosed() const {
    std::lock_guard guard(lock_);
    return closed_;
}

std::optional<std::string> HttpExchange::contentLength() const {
    std::lock_guard guard(lock_);
    return headersIn_ ? contentLength_ : std::nullopt;
}

int HttpExchange::statusCode() const {
    std::lock_guard guard(lock_);
    return headersIn_ ? status_ : 0;
}

// Unread bytes are offered before a failure is told, so what arrived can still be read. Ok with 0
// means the end of the body.
HttpAvailable HttpExchange::queryDataAvailable() {
    std::lock_guard guard(lock_);
    if (closed_) {
        return {HttpResult::Failed, 0};
    }
    const size_t unread = body_.size() - readPos_;
    if (unread > 0) {
        const auto most = static_cast<size_t>(std::numeric_limits<uint32_t>::max());
        return {HttpResult::Ok, static_cast<uint32_t>(std::min(unread, most))};
    }
    if (done_) {
        return {failed_ ? HttpResult::Failed : HttpResult::Ok, 0};
    }
    // Set under the same lock as the check for unread bytes, so bytes arriving right after it find
    // the flag and report.
    pending_ = true;
    return {HttpResult::Pending, 0};
}

bool HttpExchange::read(void* buffer, uint32_t size, uint32_t& bytesRead) {
    std::lock_guard guard(lock_);
    bytesRead = 0;
    if (closed_ || buffer == nullptr) {
        return false;
    }
    // With 10 bytes held, readPos_ 4 and size 100, n is 6 and the buffer is then emptied. True
    // with zero bytes can mean the end or nothing yet; queryDataAvailable() tells which.
    const size_t n = std::min<size_t>(size, body_.size() - readPos_);
    std::memcpy(buffer, body_.data() + readPos_, n);
    readPos_ += n;
    if (readPos_ == body_.size()) {
        body_.clear();
        readPos_ = 0;
    }
    bytesRead = static_cast<uint32_t>(n);
    return true;
}

bool HttpExchange::onHeaderLine(std::string_view line) {
    std::unique_lock guard(lock_);
    if (closed_) {
        return false;
    }
    if (const int status = parseStatusLine(line); status != 0) {
        receivingStatus_ = status;
        // A length from an earlier 1xx answer must not pass for that of the real one.
        receivingLength_.reset();
        return true;
    }
    const auto content = trim(line);
    if (content.empty()) {
        // 1xx answers are followed by the real one.
        if (receivingStatus_ >= 200) {
            endOfHeaders(guard);
        }
        return !failed_;
    }
    const auto colon = content.find(':');
    if (colon != std::string_view::npos && colon == 14 &&
        strncasecmp(content.data(), "Content-Length", 14) == 0) {
        receivingLength_ = std::string(trim(content.substr(colon + 1)));
    }
    return true;
}

// Enters and leaves with guard locked, but lets go of it for the report: report() takes lock_
// again through isClosed(), and that mutex is not recursive.
void HttpExchange::endOfHeaders(std::unique_lock<std::mutex>& guard) {
    status_ = receivingStatus_;
    contentLength_ = receivingLength_;
    uint64_t announced = 0;
    if (contentLength_) {
        const auto& text = *contentLength_;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), announced);
        // With maxBody 1000, "1000" passes and "1001" is refused, as is a number too large for 64
        // bits. Text that is no number passes here; onBody() still counts what arrives.
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && announced > setup_.maxBody)) {
            // Refused before a byte of the body is fetched.
            failed_ = true;
            return;
        }
    }
    headersIn_ = true;
    sendReported_ = true;
    guard.unlock();
    report(HttpStatus::RequestComplete);
    guard.lock();
}

bool HttpExchange::onBody(const char* data, size_t size) {
    bool wake = false;
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            return false;
        }
        // Counts everything received, while reads empty body_. With maxBody 1000, 900 bytes and
        // then 101 abort the transfer, and the 101 are not stored.
        received_ += size;
        if (received_ > setup_.maxBody) {
            failed_ = true;
            return false;
        }
        body_.append(data, size);
        wake = pending_;
        pending_ = false;
    }
    if (wake) {
        report(HttpStatus::RequestComplete);
    }
    return true;
}

// Reports only when the owner still waits for the headers or for a pending query. Otherwise the
// next query finds done_ and tells the result.
void HttpExchange::onDone(bool ok) {
    HttpStatus status = HttpStatus::RequestComplete;
    {
        std::lock_guard guard(lock_);
        done_ = true;
        failed_ = failed_ || !ok;
        if (!sendReported_) {
            // Failed before the response headers: the first report tells of it.
            sendReported_ = true;
            headersIn_ = false;
        } else if (pending_) {
            pending_ = false;
            status = failed_ ? HttpStatus::ClosingConnection : HttpStatus::RequestComplete;
        } else {
            return;
        }
    }
    report(status);
}

void HttpExchange::report(HttpStatus status) {
    std::lock_guard reporting(reportLock_);
    if (isClosed() || !callback_) {
        return;
    }
    callback_(status);
}

} // namespace plat
