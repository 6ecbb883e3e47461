/*
 * Shows modal message boxes drawn by this code itself and returns the button that answered them.
 * Each call keeps its box on its own stack, lists it among the open ones and runs a nested message
 * loop until the answer is no longer zero. Keys, taps and a close request set that answer through
 * the window procedure; a script, a headless run, a dismissal or a quit can set it without input.
 * Boxes opened while another is up nest, so the list is ordered from outermost to innermost.
 */
#include "plat/MessageBox.h"

#include "Backend.h"
#include "Kernel.h"
#include "MessageQueue.h"
#include "Paint.h"
#include "TimerTable.h"
#include "plat/Clock.h"
#include "plat/DeviceContext.h"
#include "plat/Display.h"
#include "plat/Keys.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Presentation.h"
#include "plat/TaskBar.h"
#include "plat/Window.h"

#include <algorithm>
#include <optional>

namespace plat {

namespace {

constexpr const char* BOX_CLASS = "MessageBox";
constexpr int BOX_MARGIN = 10;
constexpr int CAPTION_HEIGHT = 22;
constexpr int TEXT_MARGIN = 8;
constexpr int ICON_SIZE = 16;
constexpr int BUTTON_WIDTH = 64;
constexpr int BUTTON_HEIGHT = 24;
constexpr int BUTTON_GAP = 10;
constexpr int MIN_BOX_HEIGHT = 100;
constexpr unsigned TEXT_FLAGS = DT_WORDBREAK | DT_NOPREFIX;

// Lives on the stack of messageBox. An answer of 0 means the box is still open; setting any other
// value ends its loop.
struct Box {
    MessageBoxState state;
    HWND window = nullptr;
    int answer = 0;
};

// Plain pointers into the callers' stacks, so each box must be taken out before its messageBox
// call returns.
std::vector<Box*> boxes; // innermost last
bool dismissed = false;  // see dismissMessageBoxes

int escapeAnswer(const MessageBoxState& state)
{
    // More than one button means Yes and No here, so escaping answers No; a box with a single
    // button can only answer OK.
    return state.buttons.size() > 1 ? IDNO : IDOK;
}

Box* boxOf(HWND window)
{
    auto it = std::find_if(boxes.begin(), boxes.end(), [&](Box* b) { return b->window == window; });
    return it == boxes.end() ? nullptr : *it;
}

struct ButtonBox {
    int x, y;
};

// Where button i sits in the box's client area.
ButtonBox buttonAt(const Box& box, size_t i)
{
    const Surface* s = windowSurface(box.window);
    const int count = static_cast<int>(box.state.buttons.size());
    // Two buttons take 2 * 64 + 10 = 138 pixels. In a box 220 wide the first starts at (220 - 138)
    // / 2 = 41 and the second at 41 + 74 = 115.
    const int total = count * BUTTON_WIDTH + (count - 1) * BUTTON_GAP;
    const int left = ((s ? s->width : 0) - total) / 2;
    return {left + static_cast<int>(i) * (BUTTON_WIDTH + BUTTON_GAP), (s ? s->height : 0) - BUTTON_HEIGHT - TEXT_MARGIN};
}

const char* buttonLabel(int button)
{
    switch (button) {
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "OK";
    }
}

// The colour of the icon the type asks for, or nothing for a box without one.
std::optional<uint32_t> iconColour(unsigned type)
{
    switch (type & 0xF0u) {
    case MB_ICONERROR: return 0xFFC02020u;
    case MB_ICONWARNING: return 0xFFE0B000u;
    case MB_ICONINFORMATION: return 0xFF2060C0u;
    default: return std::nullopt;
    }
}

int textLeft(unsigned type)
{
    // 8 pixels without an icon, 8 + 16 + 8 = 32 with one.
    return TEXT_MARGIN + (iconColour(type) ? ICON_SIZE + TEXT_MARGIN : 0);
}

// The rows a box may take: below the task bar and above the soft-key strip, which are drawn over
// the windows.
struct Band {
    int top, height;
};

Band boxBand()
{
    const int top = workArea().top;
    return {top, std::max(Display::height() - MENU_BAR_HEIGHT - top, 0)};
}

// The height a box needs for its text at the display's width, within the band.
int boxHeight(std::string_view text, unsigned type)
{
    Surface scratch(1, 1);
    DeviceContext dc(scratch);
    // The same text width as paintBox uses for a box of this size; if the two differed, the text
    // would wrap differently from what was measured.
    Rect r{0, 0, Display::width() - 2 * BOX_MARGIN - textLeft(type) - TEXT_MARGIN, 0};
    const int textHeight = dc.drawText(text, r, TEXT_FLAGS | DT_CALCRECT);
    // Text 40 pixels high wants 22 + 16 + 40 + 24 + 8 = 110. One short line counts as the icon's
    // 16, which gives 86 and is raised to the minimum of 100.
    const int wanted = CAPTION_HEIGHT + 2 * TEXT_MARGIN + std::max(textHeight, ICON_SIZE) + BUTTON_HEIGHT + TEXT_MARGIN;
    // The inner maximum keeps the upper bound from falling below the lower one on a very low
    // display, which std::clamp requires.
    return std::clamp(wanted, MIN_BOX_HEIGHT, std::max(MIN_BOX_HEIGHT, boxBand().height - 2 * BOX_MARGIN));
}

void drawLabel(DeviceContext& dc, std::string_view text, Rect r, Color colour, unsigned flags)
{
    dc.setTextColor(colour);
    dc.drawText(text, r, flags);
}

void paintBox(const Box& box)
{
    Surface* s = windowSurface(box.window);
    if (!s)
        return;
    fillRect(*s, 0, 0, s->width, s->height, 0xFFF4F4F4u);
    fillRect(*s, 0, 0, s->width, CAPTION_HEIGHT, 0xFF204080u);
    frameRect(*s, 0, 0, s->width, s->height, 0xFF000000u);
    DeviceContext dc(*s);
    dc.setBkMode(BkMode::Transparent);
    drawLabel(dc, box.state.caption, Rect{TEXT_MARGIN, 0, s->width - TEXT_MARGIN, CAPTION_HEIGHT}, rgb(255, 255, 255),
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    const int bodyTop = CAPTION_HEIGHT + TEXT_MARGIN;
    if (std::optional<uint32_t> icon = iconColour(box.state.type))
        fillRect(*s, TEXT_MARGIN, bodyTop, ICON_SIZE, ICON_SIZE, *icon);
    const int buttonsTop = s->height - BUTTON_HEIGHT - TEXT_MARGIN;
    // The text area ends 4 pixels above the buttons, so long text cannot run into them.
    drawLabel(dc, box.state.text, Rect{textLeft(box.state.type), bodyTop, s->width - TEXT_MARGIN, buttonsTop - 4},
              rgb(0, 0, 0), TEXT_FLAGS);
    for (size_t i = 0; i < box.state.buttons.size(); ++i) {
        ButtonBox b = buttonAt(box, i);
        const bool chosen = i == box.state.selected;
        fillRect(*s, b.x, b.y, BUTTON_WIDTH, BUTTON_HEIGHT, chosen ? 0xFF3060C0u : 0xFFD0D0D0u);
        frameRect(*s, b.x, b.y, BUTTON_WIDTH, BUTTON_HEIGHT, 0xFF000000u);
        drawLabel(dc, buttonLabel(box.state.buttons[i]), Rect::ofSize(b.x, b.y, BUTTON_WIDTH, BUTTON_HEIGHT),
                  chosen ? rgb(255, 255, 255) : rgb(0, 0, 0), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void keyOnBox(Box& box, unsigned vk)
{
    const bool yesNo = box.state.buttons.size() > 1;
    size_t& selected = box.state.selected;
    switch (vk) {
    // The selection stops at either end and does not wrap round.
    case VK_LEFT: selected = selected > 0 ? selected - 1 : 0; break;
    case VK_RIGHT: selected = std::min(selected + 1, box.state.buttons.size() - 1); break;
    case VK_RETURN:
    case VK_SELECT: box.answer = box.state.buttons[selected]; break;
    case VK_ESCAPE: box.answer = escapeAnswer(box.state); break;
    // The letters count only in a Yes/No box; elsewhere the answer stays as it was.
    case 'Y': box.answer = yesNo ? IDYES : box.answer; break;
    case 'N': box.answer = yesNo ? IDNO : box.answer; break;
    default: break;
    }
    paintBox(box);
}

void tapOnBox(Box& box, int x, int y)
{
    for (size_t i = 0; i < box.state.buttons.size(); ++i) {
        ButtonBox b = buttonAt(box, i);
        // The right and bottom edges are outside the button. A tap that hits no button leaves the
        // box open.
        if (x >= b.x && x < b.x + BUTTON_WIDTH && y >= b.y && y < b.y + BUTTON_HEIGHT)
            box.answer = box.state.buttons[i];
    }
}

LRESULT boxProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // While createWindow runs the box is not listed yet, so messages sent during creation take the
    // default path.
    Box* box = boxOf(window);
    if (!box)
        return defWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN: keyOnBox(*box, static_cast<unsigned>(wParam)); return 0;
    case WM_LBUTTONDOWN:
        // The 16-bit casts keep the sign: a coordinate word of 0xFFFF is -1, left of or above the
        // box, not 65535.
        tapOnBox(*box, static_cast<int16_t>(loWord(static_cast<uintptr_t>(lParam))),
                 static_cast<int16_t>(hiWord(static_cast<uintptr_t>(lParam))));
        return 0;
    // Only the answer is set; messageBox destroys the window once its loop has ended.
    case WM_CLOSE: box->answer = escapeAnswer(box->state); return 0;
    case WM_PAINT: paintBox(*box); validateWindow(window); return 0;
    default: return defWindowProc(window, message, wParam, lParam);
    }
}

HWND makeBoxWindow(HWND owner, const MessageBoxState& state)
{
    WindowClass wc;
    wc.name = BOX_CLASS;
    wc.procedure = boxProc;
    (void)registerClass(wc); // false when it is registered already
    const int width = Display::width() - 2 * BOX_MARGIN;
    const int height = boxHeight(state.text, state.type);
    const Band band = boxBand();
    return createWindow(WS_EX_TOPMOST, BOX_CLASS, state.caption, WS_VISIBLE, BOX_MARGIN,
                        band.top + (band.height - height) / 2, width, height, owner, nullptr);
}

// When and how the box is answered without input: from the recorder's script, and in headless
// runs without a recorder at once with the escape answer.
struct Plan {
    // Without a time the box waits for a person.
    std::optional<int64_t> atMs;
    int button = 0;
};

Plan planFor(const MessageBoxState& state)
{
    const int64_t now = clock().milliseconds();
    if (MessageBoxRecorder* recorder = MessageBoxRecorder::active()) {
        MessageBoxRecorder::Script script = recorder->next();
        if (script.leaveOpen)
            return {};
        // A negative delay counts as none, and a script without a button gives the escape answer.
        return {now + std::max<int64_t>(script.afterMs, 0), script.button ? script.button : escapeAnswer(state)};
    }
    if (backend().kind() == PresentationKind::Headless)
        return {now, escapeAnswer(state)};
    return {};
}

// Waits for the next thing to happen: input, a post, a due timer or the planned answer. A virtual
// clock is moved forward to the nearer of the next timer and the planned answer, as time passes
// while a person reads the box. False when nothing can happen any more (a virtual clock with
// neither timers nor a planned answer).
bool idleUntil(const Plan& plan, uint64_t seen)
{
    if (auto* vc = dynamic_cast<VirtualClock*>(&clock())) {
        std::optional<int64_t> until = plan.atMs;
        if (std::optional<int64_t> due = TimerTable::instance().nextDue(); due && (!until || *due < *until))
            until = due;
        if (!until)
            return false;
        // A timer may already be overdue, so the step is held at zero rather than moving the clock
        // backwards.
        vc->advance(std::max<int64_t>(*until - vc->milliseconds(), 0));
        return true;
    }
    waitForWork(seen, plan.atMs ? *plan.atMs : -1);
    return true;
}

// Runs the nested loop until the box has an answer. Dispatching may open another box, whose own
// loop then runs inside this one.
void runModal(Box& box, const Plan& plan)
{
    while (box.answer == 0) {
        // Checked on each round, because a dispatched message may have dismissed the boxes or
        // destroyed this window.
        if (dismissed || !isWindow(box.window)) {
            box.answer = escapeAnswer(box.state);
            break;
        }
        // Comes before the queue is read, so a planned answer that is due wins over waiting
        // messages.
        if (plan.atMs && clock().milliseconds() >= *plan.atMs) {
            box.answer = plan.button;
            break;
        }
        // Noted before looking for messages: a post that arrives between the look and the wait
        // moves the count, so the wait does not sleep through it.
        const uint64_t seen = MessageQueue::instance().wakeCount();
        Msg msg;
        if (!peekMessage(msg)) {
            if (!idleUntil(plan, seen))
                box.answer = escapeAnswer(box.state);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit was taken from the queue by this inner loop, so it is asked for again to
            // end the loops outside it as well.
            postQuitMessage(static_cast<int>(msg.wParam));
            box.answer = escapeAnswer(box.state);
            break;
        }
        translateMessage(msg);
        dispatchMessage(msg);
    }
}

} // namespace

void resetMessageBoxes()
{
    // The calls that own these boxes may still be running; the answers let their loops end, and
    // their later removal from the emptied list finds nothing.
    for (Box* box : boxes)
        box->answer = escapeAnswer(box->state);
    boxes.clear();
    dismissed = false;
}

void dismissMessageBoxes(bool dismissing)
{
    // The flag stays set until it is cleared here or by a reset, so a box opened meanwhile gets
    // its escape answer on the loop's first round.
    dismissed = dismissing;
}

HWND innermostMessageBox()
{
    return boxes.empty() ? nullptr : boxes.back()->window;
}

int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned type)
{
    // A null owner is allowed; a window that no longer exists gives 0, which no button stands for.
    if (owner && !isWindow(owner))
        return 0;
    Box box;
    box.state.owner = owner;
    box.state.text = std::string(text);
    box.state.caption = std::string(caption);
    box.state.type = type;
    // Any box type other than MB_YESNO gets a single OK button.
    box.state.buttons = (type & 0xFu) == MB_YESNO ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDOK};
    box.window = makeBoxWindow(owner, box.state);
    boxes.push_back(&box);
    // Drawn directly, so the box has its picture even if the plan answers it at once.
    paintBox(box);
    runModal(box, planFor(box.state));
    std::erase(boxes, &box);
    if (MessageBoxRecorder* recorder = MessageBoxRecorder::active())
        recorder->record({box.state.text, box.state.caption, type, box.answer});
    destroyWindow(box.window);
    return box.answer;
}

bool isMessageBoxUp()
{
    return !boxes.empty();
}

std::vector<MessageBoxState> openMessageBoxes()
{
    std::vector<MessageBoxState> states;
    for (const Box* box : boxes)
        states.push_back(box->state);
    return states;
}

} // namespace plat
