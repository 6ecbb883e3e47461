/*
 * Registers the client's icon, accelerators, menu, labels and menu bars with a module. Each row of
 * menuBars is turned by words() into the flat list of 16-bit values that addMenuBar takes. The
 * bars refer to the placeholder menu and the two labels by number, so those numbers must match
 * what install() adds.
 */
#include "ProgramResources.h"

#include "ProgramIcon.h"

#include "plat/Accelerators.h"
#include "plat/Resources.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int labelButton = 3;
constexpr int labelMenu = 4;
constexpr uint16_t noImage = static_cast<uint16_t>(-2);
// Stands in the popup field for a key without a pop-up, so it can never serve as a menu index.
constexpr uint16_t plainButton = static_cast<uint16_t>(-1);
constexpr uint16_t enabled = 4;
constexpr uint16_t dropDownStyle = 0x18; // a drop-down button that sizes itself
constexpr uint16_t plainStyle = 0x10;    // a plain button that sizes itself

struct Button {
    uint16_t command;
    uint16_t popup; // index into the placeholder menu, or plainButton
};

struct MenuBarTemplate {
    int id;
    Button left;
    Button right;
};

// 507 and 508 are the plain left and right keys; 509 and 500 open the left and right pop-ups.
constexpr MenuBarTemplate menuBars[] = {
    {300, {509, 0}, {500, 1}},
    {301, {507, plainButton}, {500, 0}},
    {302, {509, 0}, {508, plainButton}},
    {303, {507, plainButton}, {508, plainButton}},
};

std::vector<uint16_t> words(const MenuBarTemplate& bar)
{
    // Two leading words, then seven for each button, left before right: 16 in all. For bar 301 the
    // left key gets plainStyle, labelButton and plainButton, the right key dropDownStyle,
    // labelMenu and pop-up 0.
    std::vector<uint16_t> result = {ProgramResources::placeholderMenu, 2};
    for (const Button& button : {bar.left, bar.right}) {
        bool popup = button.popup != plainButton;
        result.insert(result.end(), {noImage, button.command, enabled, popup ? dropDownStyle : plainStyle,
                                     static_cast<uint16_t>(popup ? labelMenu : labelButton), 0, button.popup});
    }
    return result;
}

} // namespace

bool ProgramResources::install(plat::HINSTANCE module)
{
    using plat::Resources;
    const unsigned ctrlKey = plat::FVIRTKEY | plat::FNOINVERT | plat::FCONTROL;
    bool ok = Resources::addIcon(module, applicationIcon, ProgramIcon::images());
    // The call stands before "&& ok" here and below, so a failed step does not skip the later
    // ones, yet the result stays false.
    ok = Resources::addCustom(module, highResolutionType, highResolutionName, {1, 0}) && ok; // little-endian 1
    ok = Resources::addAccelerators(module, acceleratorTable,
                                    {{ctrlKey, 'A', commandAbout}, {ctrlKey, 'Q', commandQuit}}) &&
         ok;
    const Resources::PopupTemplate about = {"", {{"About", 0, commandAbout}}};
    Resources::PopupTemplate left = about, right = about;
    left.text = "Left";
    right.text = "Right";
    // The order counts: Button::popup 0 means "Left" and 1 means "Right".
    ok = Resources::addMenu(module, placeholderMenu, {left, right}) && ok;
    ok = Resources::addString(module, labelButton, "Button") && ok;
    ok = Resources::addString(module, labelMenu, "Menu") && ok;
    for (const MenuBarTemplate& bar : menuBars)
        ok = Resources::addMenuBar(module, bar.id, words(bar)) && ok;
    return ok;
}
