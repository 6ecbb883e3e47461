/*
 * Fetches one page and tells a window when it is over. parse splits the address, start opens and
 * sends the request, and onStatus reads the body piece by piece as the session reports progress.
 * finish posts the message once, after which take moves the outcome out. The lock covers the
 * request and the outcome, which the reports and the owner share.
 */
#include "PageFetch.h"

#include "plat/MessageLoop.h"

#include <charconv>

namespace plat {

std::optional<PageFetch::WebAddress> PageFetch::parse(const std::string& address)
{
    WebAddress parts;
    std::string_view rest(address);
    if (rest.substr(0, 7) == "http://") {
        rest.remove_prefix(7);
    } else if (rest.substr(0, 8) == "https://") {
        rest.remove_prefix(8);
        parts.secure = true;
    } else {
        return std::nullopt;
    }
    rest = rest.substr(0, rest.find('#'));
    size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    parts.path = authorityEnd == std::string_view::npos ? "/" : std::string(rest.substr(authorityEnd));
    if (parts.path.front() != '/')
        parts.path.insert(0, "/");
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;
    parts.port = parts.secure ? 443 : 80;
    size_t colon = authority.rfind(':');
    // A ']' after the last colon means the colon belongs to a bracketed address: "[::1]" has no
    // port, while "[::1]:8080" has 8080.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        std::string_view digits = authority.substr(colon + 1);
        unsigned port = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The end check refuses "80x", and an empty port as in "host:" fails to convert.
        if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535)
            return std::nullopt;
        parts.port = static_cast<uint16_t>(port);
        authority = authority.substr(0, colon);
    }
    if (authority.empty())
        return std::nullopt;
    parts.host = std::string(authority);
    return parts;
}

PageFetch::PageFetch(HWND pane, unsigned message, WPARAM serial) : pane(pane), message(message), serial(serial) {}

std::unique_ptr<PageFetch> PageFetch::start(const WebAddress& address, HWND pane, unsigned message, WPARAM serial,
                                            size_t maxBytes)
{
    std::unique_ptr<PageFetch> fetch(new PageFetch(pane, message, serial));
    fetch->session = std::make_unique<HttpSession>("Zorvetta");
    fetch->session->setMaxBodySize(maxBytes);
    PageFetch* self = fetch.get();
    fetch->session->setStatusCallback([self](HttpStatus status) { self->onStatus(status); });
    if (!fetch->session->connect(address.host, address.port))
        return nullptr;
    unsigned flags = HTTP_FLAG_RELOAD | (address.secure ? unsigned{HTTP_FLAG_SECURE} : 0u);
    // Held until the request is stored, so a report on another thread waits for it. Being declared
    // after fetch, it is released before the destructor locks again on an early return.
    std::lock_guard guard(fetch->lock);
    fetch->request = fetch->session->openRequest("GET", address.path, "text/html,*/*", flags);
    if (!fetch->request || !fetch->request->send("", ""))
        return nullptr;
    return fetch;
}

PageFetch::~PageFetch()
{
    std::unique_ptr<HttpRequest> open;
    {
        std::lock_guard guard(lock);
        open = std::move(request);
    }
    // Closed without the lock: closing waits for a report under way, which needs it.
    open.reset();
    session.reset();
}

void PageFetch::onStatus(HttpStatus status)
{
    std::lock_guard guard(lock);
    // Reports after the end, or once the destructor has taken the request, are ignored, so the
    // pane is told no more than once.
    if (finished || !request)
        return;
    // A close that comes before the end of the body leaves the outcome incomplete.
    if (status == HttpStatus::ClosingConnection) {
        finish(false);
        return;
    }
    if (!headersSeen) {
        headersSeen = true;
        outcome.status = request->statusCode();
        if (outcome.status == 0) {
            finish(false);
            return;
        }
    }
    for (;;) {
        HttpAvailable available = request->queryDataAvailable();
        // Nothing to read yet; a later report enters this loop again.
        if (available.result == HttpResult::Pending)
            return;
        // Zero bytes with an Ok result is the normal end of the body, and only that counts as
        // complete.
        if (available.result == HttpResult::Failed || available.bytes == 0) {
            finish(available.result == HttpResult::Ok);
            return;
        }
        std::string chunk(available.bytes, '\0');
        uint32_t got = 0;
        if (!request->read(chunk.data(), available.bytes, got)) {
            finish(false);
            return;
        }
        outcome.body.append(chunk, 0, got);
    }
}

void PageFetch::finish(bool complete)
{
    // Called with the lock held.
    finished = true;
    outcome.complete = complete;
    (void)postMessage(pane, message, serial, 0);
}

PageFetch::Outcome PageFetch::take()
{
    std::lock_guard guard(lock);
    return std::move(outcome);
}

} // namespace plat
