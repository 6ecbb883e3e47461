#pragma once

// The display: one of the phone's four panel sizes, turned by a rotation. Turning it resizes the
// windows that cover the display (each gets WM_SIZE) and then posts WM_SETTINGCHANGE with
// SETTINGCHANGE_RESET to every top-level window. UI thread.

namespace plat {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// Rotation angles, and bits of the set of supported angles.
inline constexpr int DMDO_0 = 0;
inline constexpr int DMDO_90 = 1;
inline constexpr int DMDO_180 = 2;
inline constexpr int DMDO_270 = 4;

// Results of Display::rotate.
inline constexpr int DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr int DISP_CHANGE_FAILED = -1;
inline constexpr int DISP_CHANGE_BADMODE = -2;

// The display's width or height as seen now (SM_CXSCREEN, SM_CYSCREEN); 0 for other indexes.
int systemMetrics(int index);

class Display {
public:
    // Whether the panel size is one of 240x320, 240x240, 320x240 and 320x320.
    static bool isSupportedSize(int width, int height);
    // Sets the panel (unturned width and height) and the angles it can turn to; the display is then
    // at angle 0. False, and nothing changed, for another size. The default is 240x320 turning to
    // 90 and 270 degrees.
    [[nodiscard]] static bool configure(int width, int height, int supportedRotations = DMDO_90 | DMDO_270);
    // Width and height as seen now, after rotation.
    static int width();
    static int height();
    // The current angle (DMDO_ value) and the set of angles other than 0 the panel can turn to.
    static int rotation();
    static int supportedRotations();
    // Turns the display to an angle: DISP_CHANGE_SUCCESSFUL, or DISP_CHANGE_BADMODE for an angle the
    // panel cannot take (nothing changes then). Turning to the current angle changes nothing but
    // still posts the settings-changed message.
    static int rotate(int angle);
};

} // namespace plat
