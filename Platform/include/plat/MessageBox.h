#pragma once

#include "plat/Types.h"

#include <string>
#include <string_view>
#include <vector>

// Message boxes: modal, owned by a window, drawn over the frame. While a box is up its modal loop
// keeps dispatching posted messages, timers and timer procedures; the box takes the keys (Left and
// Right choose a button, Enter answers with the chosen one, Escape answers OK or No; Y and N answer
// a Yes/No box) and a tap on a button.

namespace plat {

inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_ICONERROR = 0x00000010;
inline constexpr unsigned MB_ICONWARNING = 0x00000030;
inline constexpr unsigned MB_ICONINFORMATION = 0x00000040;
inline constexpr unsigned MB_SETFOREGROUND = 0x00010000;
inline constexpr unsigned MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// One box as it stands: what it says, its buttons and the one chosen now.
struct MessageBoxState {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    unsigned type = 0;
    std::vector<int> buttons; // IDOK, or IDYES and IDNO, left to right
    size_t selected = 0;      // index into buttons
};

// Shows a modal box and returns the button that answered it (IDOK, IDYES, IDNO). Returns 0 for a
// box whose owner is given but no longer exists. A quit asked while the box is up closes it with
// the escape answer and stays asked. UI thread.
int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned type);

// While dismissing is set, every box up is answered at once with its escape answer (the innermost
// first, each as its modal loop next looks), and a box shown meanwhile is answered so without
// waiting: the client is ending and no box may hold it. UI thread.
void dismissMessageBoxes(bool dismissing);

// Whether a box is up, and the boxes up now, innermost last (for drawing and input).
bool isMessageBoxUp();
std::vector<MessageBoxState> openMessageBoxes();

} // namespace plat
