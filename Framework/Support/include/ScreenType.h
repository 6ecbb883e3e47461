#pragma once

// The screens by number, as the set-screen event names them.
enum ScreenType : int {
    SCREEN_GUIDE = 0,
    SCREEN_PREMIUM_CONTENT_SUB = 1,
    SCREEN_PREMIUM_PURCHASE = 2,
    SCREEN_PREMIUM_PURCHASE_CONFIRM = 3,
    SCREEN_STREAMING = 4,
    SCREEN_SPLASH = 5,
    SCREEN_HELP = 6,
    SCREEN_MAIN_MENU = 7,
    SCREEN_DATA_WARNING = 8,
    SCREEN_PREMIUM_PURCHASE_UNSUB = 9,
    SCREEN_SETTINGS = 10,
    SCREEN_NONE = 11, // the number of screens; no screen
};
