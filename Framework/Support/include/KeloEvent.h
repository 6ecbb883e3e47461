#pragma once

#include <cstdint>

// Application events. Each value is the window-message number the event travels as, from WM_USER
// (1024) upward; EVENT_FIRST and EVENT_NONE are bounds, never events.
enum KeloEvent : int32_t {
    EVENT_FIRST = 1024,
    EVENT_SET_SCREEN = 1025,          // p0 ScreenType, p1 data word for the screen
    EVENT_RENDER = 1026,              // draw the current screen
    EVENT_RENDER_DONE = 1027,         // a render finished
    EVENT_KEY_PRESSED = 1028,         // another key down: p0 virtual key, p1 key data
    EVENT_KEY_RELEASED = 1029,        // another key up: p0 virtual key, p1 key data
    EVENT_LEFT_PRESSED = 1030,        // the navigation and select keys down: p0 virtual key, p1 key data
    EVENT_RIGHT_PRESSED = 1031,
    EVENT_UP_PRESSED = 1032,
    EVENT_DOWN_PRESSED = 1033,
    EVENT_SELECT_PRESSED = 1034,
    EVENT_LEFT_RELEASED = 1035,       // the same keys up
    EVENT_RIGHT_RELEASED = 1036,
    EVENT_UP_RELEASED = 1037,
    EVENT_DOWN_RELEASED = 1038,
    EVENT_SELECT_RELEASED = 1039,
    EVENT_EXIT = 1040,                // quit the application
    EVENT_CALLBACK = 1041,            // a timed callback is due: p0 its CallbackEvent
    EVENT_TAP = 1042,                 // stylus tap: p0 x, p1 y, p2 source
    EVENT_PROGRESS = 1043,            // stream opening or buffering: p0 percent
    EVENT_REQUEST_COMPLETE = 1044,    // the pending service exchange was read completely
    EVENT_RESERVED_1045 = 1045,
    EVENT_COMMAND = 1046,             // menu or soft-key command: p0 the command
    EVENT_GUIDE_DESCRIPTION = 1047,   // p0 the guide view
    EVENT_BACK = 1048,                // back in the screen history
    EVENT_PHONE_STATE = 1049,         // p0 the phone state code
    EVENT_FULLSCREEN = 1050,          // enter full-screen video
    EVENT_GUIDE_BACK = 1051,          // the guide's back soft key
    EVENT_BITRATE = 1052,             // bit-rate test finished: p0 bits per second
    EVENT_ACTIVATED = 1053,           // the main window was activated
    EVENT_DEACTIVATED = 1054,         // the main window was deactivated
    EVENT_ORIENTATION_CHANGED = 1055, // p0 old, p1 new OrientationType
    EVENT_STOP_PLAYER = 1056,
    EVENT_MEDIA_ENDED = 1057,
    EVENT_INTERACTIONS_UPDATED = 1058,
    EVENT_CHANNEL_CHANGED = 1059,     // p0 line-up id, p1 channel id
    EVENT_MENU_POPUP = 1060,          // a menu is opening: p0 wParam, p1 lParam of that message
    EVENT_RESERVED_1061 = 1061,
    EVENT_CHAR = 1062,                // p0 character code, p1 key data
    EVENT_HISTORY_BACK = 1063,        // history back when p0 is 1
    EVENT_HISTORY_PUSH = 1064,        // push p0 (ScreenType) on the history
    EVENT_HISTORY_CLEAR = 1065,
    EVENT_RESERVED_1066 = 1066,
    EVENT_RESERVED_1067 = 1067,
    EVENT_RESERVED_1068 = 1068,
    EVENT_RESERVED_1069 = 1069,
    EVENT_REQUEST_FAILED = 1070,      // the service exchange failed
    EVENT_NONE = 1071,                // no event; the type of a new Event
};
