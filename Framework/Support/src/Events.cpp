#include "Events.h"

#include "plat/Keys.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"

#include <array>
#include <optional>

plat::HWND Events::hWnd = nullptr;
bool Events::rendering = false;

namespace {

// Where a posted message's wParam or lParam comes from.
enum class Arg {
    Zero,
    P0,
    P1,
    P2,
    P1OrZero, // p1, or 0 when the event has fewer than two parameters
    Key,      // the rule's virtual key
    TapXY,    // x in the low and y in the high 16 bits
};

enum class Message {
    Refused,
    Own,     // the event's own number
    KeyDown,
    KeyUp,
    Destroy,
    Null,
};

struct PostRule {
    Message message = Message::Refused;
    Arg w = Arg::Zero;
    Arg l = Arg::Zero;
    unsigned key = 0;
};

constexpr PostRule own(Arg w = Arg::Zero, Arg l = Arg::Zero) { return {Message::Own, w, l, 0}; }
constexpr PostRule refused() { return {}; }

// How each event from EVENT_FIRST to EVENT_NONE is posted.
constexpr std::array<PostRule, EVENT_NONE - EVENT_FIRST + 1> postRules = {{
    refused(),                                            // 1024 EVENT_FIRST
    own(Arg::P0, Arg::P1OrZero),                          // 1025 EVENT_SET_SCREEN
    own(),                                                // 1026 EVENT_RENDER
    own(),                                                // 1027 EVENT_RENDER_DONE
    {Message::KeyDown, Arg::P0, Arg::P1, 0},              // 1028 EVENT_KEY_PRESSED
    refused(),                                            // 1029 EVENT_KEY_RELEASED
    {Message::KeyDown, Arg::Key, Arg::Zero, plat::VK_LEFT},   // 1030
    {Message::KeyDown, Arg::Key, Arg::Zero, plat::VK_RIGHT},  // 1031
    {Message::KeyDown, Arg::Key, Arg::Zero, plat::VK_UP},     // 1032
    {Message::KeyDown, Arg::Key, Arg::Zero, plat::VK_DOWN},   // 1033
    {Message::KeyDown, Arg::Key, Arg::Zero, plat::VK_SELECT}, // 1034
    {Message::KeyUp, Arg::Key, Arg::Zero, plat::VK_LEFT},     // 1035
    {Message::KeyUp, Arg::Key, Arg::Zero, plat::VK_RIGHT},    // 1036
    {Message::KeyUp, Arg::Key, Arg::Zero, plat::VK_UP},       // 1037
    {Message::KeyUp, Arg::Key, Arg::Zero, plat::VK_DOWN},     // 1038
    {Message::KeyUp, Arg::Key, Arg::Zero, plat::VK_SELECT},   // 1039
    {Message::Destroy, Arg::Zero, Arg::Zero, 0},          // 1040 EVENT_EXIT
    own(Arg::P0),                                         // 1041 EVENT_CALLBACK
    own(Arg::P2, Arg::TapXY),                             // 1042 EVENT_TAP
    own(Arg::P0),                                         // 1043 EVENT_PROGRESS
    own(),                                                // 1044 EVENT_REQUEST_COMPLETE
    refused(),                                            // 1045 EVENT_RESERVED_1045
    refused(),                                            // 1046 EVENT_COMMAND
    own(Arg::P0),                                         // 1047 EVENT_GUIDE_DESCRIPTION
    own(),                                                // 1048 EVENT_BACK
    own(Arg::P0),                                         // 1049 EVENT_PHONE_STATE
    own(),                                                // 1050 EVENT_FULLSCREEN
    own(),                                                // 1051 EVENT_GUIDE_BACK
    own(Arg::P0),                                         // 1052 EVENT_BITRATE
    {Message::Null, Arg::Zero, Arg::Zero, 0},             // 1053 EVENT_ACTIVATED
    {Message::Null, Arg::Zero, Arg::Zero, 0},             // 1054 EVENT_DEACTIVATED
    own(Arg::P0, Arg::P1),                                // 1055 EVENT_ORIENTATION_CHANGED
    own(),                                                // 1056 EVENT_STOP_PLAYER
    own(),                                                // 1057 EVENT_MEDIA_ENDED
    own(),                                                // 1058 EVENT_INTERACTIONS_UPDATED
    own(Arg::P0, Arg::P1),                                // 1059 EVENT_CHANNEL_CHANGED
    own(Arg::P0, Arg::P1),                                // 1060 EVENT_MENU_POPUP
    own(),                                                // 1061 EVENT_RESERVED_1061
    refused(),                                            // 1062 EVENT_CHAR
    own(Arg::P0, Arg::P1OrZero),                          // 1063 EVENT_HISTORY_BACK
    own(Arg::P0),                                         // 1064 EVENT_HISTORY_PUSH
    own(),                                                // 1065 EVENT_HISTORY_CLEAR
    own(),                                                // 1066 EVENT_RESERVED_1066
    own(),                                                // 1067 EVENT_RESERVED_1067
    own(),                                                // 1068 EVENT_RESERVED_1068
    own(),                                                // 1069 EVENT_RESERVED_1069
    own(),                                                // 1070 EVENT_REQUEST_FAILED
    refused(),                                            // 1071 EVENT_NONE
}};

intptr_t argument(Arg arg, const Event& e, const PostRule& rule)
{
    switch (arg) {
    case Arg::Zero: return 0;
    case Arg::P0: return e.getParam(0);
    case Arg::P1: return e.getParam(1);
    case Arg::P2: return e.getParam(2);
    case Arg::P1OrZero: return e.count > 1 ? e.getParam(1) : 0;
    case Arg::Key: return static_cast<intptr_t>(rule.key);
    case Arg::TapXY: return (e.getParam(0) & 0xFFFF) | ((e.getParam(1) & 0xFFFF) << 16);
    }
    return 0;
}

unsigned messageOf(const PostRule& rule, KeloEvent event)
{
    switch (rule.message) {
    case Message::KeyDown: return plat::WM_KEYDOWN;
    case Message::KeyUp: return plat::WM_KEYUP;
    case Message::Destroy: return plat::WM_DESTROY;
    case Message::Null: return plat::WM_NULL;
    default: return static_cast<unsigned>(event);
    }
}

// Parameters that a translated event receives.
enum class Params { None, W, WL, TapFromL };

struct Translation {
    KeloEvent event;
    Params params;
};

// The messages that become an event directly (keys and activation are chosen by their values).
std::optional<Translation> direct(unsigned message)
{
    switch (message) {
    case plat::WM_DESTROY: return Translation{EVENT_EXIT, Params::None};
    case plat::WM_LBUTTONDOWN: return Translation{EVENT_TAP, Params::TapFromL};
    case plat::WM_COMMAND: return Translation{EVENT_COMMAND, Params::W};
    case plat::WM_INITMENUPOPUP:
    case plat::WM_MENUCHAR: return Translation{EVENT_MENU_POPUP, Params::WL};
    case plat::WM_CHAR: return Translation{EVENT_CHAR, Params::WL};
    default: break;
    }
    switch (message) {
    case EVENT_SET_SCREEN:
    case EVENT_ORIENTATION_CHANGED:
    case EVENT_CHANNEL_CHANGED: return Translation{static_cast<KeloEvent>(message), Params::WL};
    case EVENT_CALLBACK:
    case EVENT_PROGRESS:
    case EVENT_GUIDE_DESCRIPTION:
    case EVENT_PHONE_STATE:
    case EVENT_BITRATE: return Translation{static_cast<KeloEvent>(message), Params::W};
    case EVENT_TAP: return Translation{EVENT_TAP, Params::TapFromL};
    case EVENT_RENDER:
    case EVENT_RENDER_DONE:
    case EVENT_EXIT:
    case EVENT_REQUEST_COMPLETE:
    case EVENT_RESERVED_1045:
    case EVENT_BACK:
    case EVENT_FULLSCREEN:
    case EVENT_GUIDE_BACK:
    case EVENT_STOP_PLAYER:
    case EVENT_MEDIA_ENDED:
    case EVENT_INTERACTIONS_UPDATED:
    case EVENT_RESERVED_1061:
    case EVENT_RESERVED_1068:
    case EVENT_RESERVED_1069:
    case EVENT_REQUEST_FAILED: return Translation{static_cast<KeloEvent>(message), Params::None};
    default: return std::nullopt;
    }
}

bool isKeyDownMessage(unsigned m)
{
    return m == plat::WM_KEYDOWN || m == plat::WM_SYSKEYDOWN || m == EVENT_KEY_PRESSED
           || (m >= EVENT_LEFT_PRESSED && m <= EVENT_SELECT_PRESSED);
}

bool isKeyUpMessage(unsigned m)
{
    return m == plat::WM_KEYUP || m == plat::WM_SYSKEYUP || m == EVENT_KEY_RELEASED;
}

// The key event of a virtual key: the navigation and select keys have their own, others the
// general one. Pressed and released events are laid out alike, five apart.
KeloEvent keyEvent(uintptr_t vk, bool down)
{
    KeloEvent pressed = EVENT_KEY_PRESSED;
    switch (vk) {
    case plat::VK_RETURN:
    case plat::VK_SELECT: pressed = EVENT_SELECT_PRESSED; break;
    case plat::VK_LEFT: pressed = EVENT_LEFT_PRESSED; break;
    case plat::VK_UP: pressed = EVENT_UP_PRESSED; break;
    case plat::VK_RIGHT: pressed = EVENT_RIGHT_PRESSED; break;
    case plat::VK_DOWN: pressed = EVENT_DOWN_PRESSED; break;
    default: return down ? EVENT_KEY_PRESSED : EVENT_KEY_RELEASED;
    }
    return down ? pressed : static_cast<KeloEvent>(pressed + 5);
}

} // namespace

void Events::setWindow(plat::HWND window)
{
    hWnd = window;
}

plat::HWND Events::getWindow()
{
    return hWnd;
}

bool Events::postEvent(Event* event)
{
    if (!event || event->type < EVENT_FIRST || event->type > EVENT_NONE)
        return false;
    const PostRule& rule = postRules[static_cast<size_t>(event->type - EVENT_FIRST)];
    if (rule.message == Message::Refused)
        return false;
    const bool render = event->type == EVENT_RENDER;
    if (render) {
        if (rendering)
            return true; // one render request waits already
        rendering = true;
    }
    const bool posted = plat::postMessage(hWnd, messageOf(rule, event->type),
                                          static_cast<plat::WPARAM>(argument(rule.w, *event, rule)),
                                          argument(rule.l, *event, rule));
    if (render && !posted)
        rendering = false; // nothing waits, so the next request must be able to post
    return posted;
}

bool Events::translateEvent(Event* event, plat::HWND, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (!event)
        return false;
    const auto w = static_cast<intptr_t>(wParam);
    if (isKeyDownMessage(message) || isKeyUpMessage(message)) {
        event->type = keyEvent(wParam, isKeyDownMessage(message));
        event->addParam(w);
        event->addParam(lParam);
        return true;
    }
    if (message == plat::WM_ACTIVATE) {
        event->type = plat::loWord(wParam) != 0 ? EVENT_ACTIVATED : EVENT_DEACTIVATED;
        return true;
    }
    std::optional<Translation> t = direct(message);
    if (!t)
        return false;
    event->type = t->event;
    switch (t->params) {
    case Params::None: break;
    case Params::W: event->addParam(w); break;
    case Params::WL:
        event->addParam(w);
        event->addParam(lParam);
        break;
    case Params::TapFromL:
        event->addParam(plat::loWord(static_cast<uintptr_t>(lParam)));
        event->addParam(plat::hiWord(static_cast<uintptr_t>(lParam)));
        event->addParam(w);
        break;
    }
    return true;
}

void Events::setRendering(bool value)
{
    rendering = value;
}

bool Events::isRendering()
{
    return rendering;
}
