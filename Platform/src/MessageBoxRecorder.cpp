/*
 * Holds a first-in, first-out script of message box answers. Constructing a recorder makes it the
 * one that active() returns, and next() falls back to a default entry once the script is used up.
 */
#include "plat/MessageBoxRecorder.h"

namespace plat {

namespace {

MessageBoxRecorder* current = nullptr;

} // namespace

MessageBoxRecorder::MessageBoxRecorder()
{
    current = this;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // A recorder that a newer one has replaced must not clear the newer one's registration.
    if (current == this)
        current = nullptr;
}

void MessageBoxRecorder::answer(int button, int64_t afterMs)
{
    script_.push_back({false, button, afterMs});
}

void MessageBoxRecorder::leaveOpen()
{
    script_.push_back({true, 0, 0});
}

MessageBoxRecorder* MessageBoxRecorder::active()
{
    return current;
}

MessageBoxRecorder::Script MessageBoxRecorder::next()
{
    if (script_.empty())
        return {};
    Script s = script_.front();
    script_.pop_front();
    return s;
}

} // namespace plat
