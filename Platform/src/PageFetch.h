#pragma once

#include "plat/Http.h"
#include "plat/Types.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace plat {

// One web page fetched for a pane: a GET on a session of its own. When the body has ended or the
// exchange has failed, the pane's window is posted the message it was given, with the serial as
// wParam; the outcome is then taken on the UI thread.
class PageFetch {
public:
    struct Outcome {
        bool complete = false; // the whole body arrived
        int status = 0;        // the HTTP status, 0 when no answer came
        std::string body;
    };

    // The parts of an http or https address; nothing for another scheme, a user name in the
    // address, a bad port or an empty host.
    struct WebAddress {
        bool secure = false;
        std::string host;
        uint16_t port = 0;
        std::string path;
    };
    static std::optional<WebAddress> parse(const std::string& address);

    // Starts the fetch; null when the exchange cannot even start.
    static std::unique_ptr<PageFetch> start(const WebAddress& address, HWND pane, unsigned message, WPARAM serial,
                                            size_t maxBytes);
    // Ends an exchange that is still under way. UI thread.
    ~PageFetch();
    PageFetch(const PageFetch&) = delete;
    PageFetch& operator=(const PageFetch&) = delete;

    // What arrived, once the pane has been told.
    Outcome take();

private:
    PageFetch(HWND pane, unsigned message, WPARAM serial);
    // The session's reports (see HttpSession for the thread).
    void onStatus(HttpStatus status);
    void finish(bool complete);

    HWND pane;
    unsigned message;
    WPARAM serial;
    std::unique_ptr<HttpSession> session;
    std::mutex lock;
    std::unique_ptr<HttpRequest> request; // guarded by lock
    Outcome outcome;                      // guarded by lock
    bool headersSeen = false;
    bool finished = false;
};

} // namespace plat
