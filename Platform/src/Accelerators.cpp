/*
 * Turns key messages into WM_COMMAND for a window by looking them up in an accelerator table from
 * the module's resources. loadAccelerators hands the table out as an opaque handle, and
 * translateAccelerator casts it back and walks it in order. The first fitting entry wins, and true
 * means its command has already been handled.
 */
#include "plat/Accelerators.h"

#include "plat/Keys.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Resources.h"
#include "plat/Window.h"

namespace plat {

namespace {

// Compares each modifier both ways, so a Ctrl entry fails while Shift is also held.
bool modifiersMatch(unsigned flags)
{
    return ((flags & FSHIFT) != 0) == isKeyDown(VK_SHIFT) && ((flags & FCONTROL) != 0) == isKeyDown(VK_CONTROL)
           && ((flags & FALT) != 0) == isKeyDown(VK_MENU);
}

bool matches(const Accelerator& entry, const Msg& msg)
{
    if (entry.flags & FVIRTKEY) {
        bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        return keyDown && msg.wParam == entry.key && modifiersMatch(entry.flags);
    }
    return msg.message == WM_CHAR && msg.wParam == entry.key;
}

} // namespace

HACCEL loadAccelerators(HINSTANCE instance, int resourceId)
{
    // The handle is the stored table itself; it lives as long as the module's resources.
    const std::vector<Accelerator>* table = Resources::accelerators(instance, resourceId);
    return table ? reinterpret_cast<HACCEL>(const_cast<std::vector<Accelerator>*>(table)) : nullptr;
}

bool translateAccelerator(HWND window, HACCEL table, const Msg& msg)
{
    if (!table || !isWindow(window))
        return false;
    const auto& entries = *reinterpret_cast<const std::vector<Accelerator>*>(table);
    for (const Accelerator& entry : entries) {
        if (matches(entry, msg)) {
            // High word 1 marks an accelerator: command 0x9C41 arrives as wParam 0x19C41.
            sendMessage(window, WM_COMMAND, (entry.command & 0xFFFFu) | (1u << 16), 0);
            return true;
        }
    }
    return false;
}

} // namespace plat
