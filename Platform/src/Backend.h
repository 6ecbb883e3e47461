#pragma once

#include "plat/Presentation.h"

#include <cstdint>
#include <memory>

namespace plat {

// What the message loop needs of a presentation: input taken on the UI thread, the frame shown
// when the loop goes idle, and a wait that ends early on a wake-up of the message queue.
class Backend {
public:
    virtual ~Backend() = default;
    virtual PresentationKind kind() const = 0;
    // Turns pending outside input into inject calls.
    virtual void pumpInput() = 0;
    // The loop has nothing to do now; a good moment to show the frame.
    virtual void idle() = 0;
    // Waits until the queue's wake count is no longer seen or timeoutMs passed (< 0: no timeout).
    virtual void wait(uint64_t seen, int64_t timeoutMs) = 0;
};

// The selected backend (headless unless a desktop was started).
Backend& backend();

std::unique_ptr<Backend> makeHeadlessBackend();
// Null when the desktop window cannot be opened.
std::unique_ptr<Backend> makeDesktopBackend(const PresentationOptions& options);

} // namespace plat
