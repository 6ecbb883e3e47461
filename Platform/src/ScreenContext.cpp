/*
 * Each context answers pixel reads from the frame composed when it was requested. One switch,
 * shared by all threads, makes get return null instead.
 */
#include "plat/ScreenContext.h"

#include "plat/Presentation.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<bool>& available()
{
    static std::atomic<bool> on{true};
    return on;
}

} // namespace

std::unique_ptr<ScreenContext> ScreenContext::get()
{
    if (!available())
        return nullptr;
    return std::unique_ptr<ScreenContext>(new ScreenContext(composeFrame()));
}

Color ScreenContext::pixel(int x, int y) const
{
    // Checked first because row and column index the frame directly.
    if (!frame_.contains(x, y))
        return CLR_INVALID;
    return colorOf(frame_.row(y)[x]);
}

void ScreenContext::setAvailable(bool on)
{
    available() = on;
}

} // namespace plat
