/*
 * Holds the skin's picture table and hands out what a caller needs to load an entry: the table and
 * the module that carries the PNG bytes. Constant rows are turned into ImageMap objects during
 * static initialisation, and the accessors then give read-only access to the result. A picture is
 * reached in two steps: index the table by ImageType, then pass the row's resourceId with the type
 * "PNG" to findResource on the module. That number is the sole link between a row and its bytes,
 * so renumbering one side means renumbering the other.
 */
#include "Skin.h"

#include <array>

#include "SkinResources.h"

namespace {

// Every entry: format 1 (PNG), the image type, the resource number, the name, alpha, colour key.
// The names keep their historic spellings: two premium title bars share the help bars' names,
// the interactive and data-warning pictures keep their ".png", and one splash is "splahs".
struct Entry {
    // All rows carry 1 here, because the pictures are stored as PNG resources.
    int format;
    // Must equal the row's position in kEntries. Lookups go by position and never search this
    // field, so it records the order rather than setting it.
    ImageType type;
    // Need not be unique or follow the row order: IMAGE_INTERACTIVE_RIGHT and
    // IMAGE_INTERACTIVE_RIGHT_SPARE both use 187, and the icons at 129 to 132 come before the
    // slices at 112 to 115. The first row has 0, so it has no picture.
    int resourceId;
    // A plain pointer keeps the struct usable in a constexpr array. It must not be null, because
    // buildTable makes a std::string from it. It is no key either, as two names occur on more than
    // one title bar.
    const char* name;
    // No row sets both this and fColorKey: a picture is blended by its alpha channel, keyed by one
    // colour, or drawn opaque.
    bool fAlpha;
    bool fColorKey;
    // Byte order is blue, green, red from the high end, so 0x00FC00FF means blue FC, green 00, red
    // FF. The value counts when fColorKey is set; other rows leave it 0.
    uint32_t colorKey;
};

// Row n must describe the ImageType whose value is n, since getMap and getName index by that
// value. A new type therefore needs its row at the matching place, not simply at the end. Too many
// rows fail to compile, but too few do compile: the remaining rows are zero-filled, with a null
// name that buildTable cannot turn into a string.
constexpr Entry kEntries[IMAGE_TYPE_COUNT] = {
        {1, IMAGE_ICON, 0, "icon", false, false, 0},
        {1, IMAGE_DIVIDER_DARK_BLUE, 102, "dividerDarkBlue", false, false, 0},
        {1, IMAGE_DIVIDER_LIGHT_BLUE, 103, "dividerLightBlue", false, false, 0},
        {1, IMAGE_DIVIDER_DARK_GREY, 104, "dividerDarkGrey", false, false, 0},
        {1, IMAGE_DIVIDER_LIGHT_GREY, 105, "dividerLightGrey", false, false, 0},
        {1, IMAGE_DIVIDER_DARK_PURPLE, 106, "dividerDarkPurple", false, false, 0},
        {1, IMAGE_DIVIDER_LIGHT_PURPLE, 107, "dividerLightPurple", false, false, 0},
        {1, IMAGE_ICON_FOLDER, 129, "iconFolder", false, true, 0x00FC00FF},
        {1, IMAGE_ICON_CLIP, 130, "iconClip", false, true, 0x00FC00FF},
        {1, IMAGE_ICON_GENERIC, 131, "iconGeneric", false, true, 0x00FC00FF},
        {1, IMAGE_ICON_BACK, 132, "iconBack", false, true, 0x00FC00FF},
        {1, IMAGE_GUIDE_SLICE, 112, "guideSlice", false, false, 0},
        {1, IMAGE_GUIDE_SLICE_PREMIUM, 113, "guideSlicePremium", false, false, 0},
        {1, IMAGE_GUIDE_SLICE_HL, 114, "guideSliceHl", false, false, 0},
        {1, IMAGE_GUIDE_SLICE_PREMIUM_HL, 115, "guideSlicePremiumHl", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM, 116, "frameBottom", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_ALPHA, 117, "frameBottomAlpha", true, false, 0},
        {1, IMAGE_FRAME_LEFT, 118, "frameLeft", false, false, 0},
        {1, IMAGE_FRAME_LEFT_ALPHA, 119, "frameLeftAlpha", true, false, 0},
        {1, IMAGE_FRAME_RIGHT, 120, "frameRight", false, false, 0},
        {1, IMAGE_FRAME_RIGHT_ALPHA, 121, "frameRightAlpha", true, false, 0},
        {1, IMAGE_FRAME_TOP, 122, "frameTop", false, false, 0},
        {1, IMAGE_FRAME_TOP_ALPHA, 123, "frameTopAlpha", true, false, 0},
        {1, IMAGE_PROGRESS_BG, 124, "progressBg", false, false, 0},
        {1, IMAGE_PROGRESS_FG, 125, "progressFg", false, false, 0},
        {1, IMAGE_CYLON_LEFT, 126, "cylonLeft", false, false, 0},
        {1, IMAGE_CYLON_RIGHT, 127, "cylonRight", false, false, 0},
        {1, IMAGE_CYLON_BG, 128, "cylonBg", false, false, 0},
        {1, IMAGE_SPLASH_PORTRAIT, 133, "splashPortrait", false, false, 0},
        {1, IMAGE_SPLASH_LANDSCAPE, 134, "splahsLandscape", false, false, 0},
        {1, IMAGE_SPLASH_SQUARE, 135, "splashSquare", false, false, 0},
        {1, IMAGE_ACTIVITY_LANDSCAPE, 136, "activityLandscape", false, false, 0},
        {1, IMAGE_ACTIVITY_PORTRAIT, 137, "activityPortrait", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_LAND, 139, "frameBottomLand", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_ALPHA_LAND, 140, "frameBottomAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_LEFT_LAND, 141, "frameLeftLand", false, false, 0},
        {1, IMAGE_FRAME_LEFT_ALPHA_LAND, 142, "frameLeftAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_RIGHT_LAND, 143, "frameRightLand", false, false, 0},
        {1, IMAGE_FRAME_RIGHT_ALPHA_LAND, 144, "frameRightAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_TOP_LAND, 145, "frameTopLand", false, false, 0},
        {1, IMAGE_FRAME_TOP_ALPHA_LAND, 146, "frameTopAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_BOTTOM_MINI, 147, "frameBottomMini", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_MINI_ALPHA, 148, "frameBottomMiniAlpha", true, false, 0},
        {1, IMAGE_FRAME_LEFT_MINI, 149, "frameLeftMini", false, false, 0},
        {1, IMAGE_FRAME_LEFT_MINI_ALPHA, 150, "frameLeftMiniAlpha", true, false, 0},
        {1, IMAGE_FRAME_RIGHT_MINI, 151, "frameRightMini", false, false, 0},
        {1, IMAGE_FRAME_RIGHT_MINI_ALPHA, 152, "frameRightMiniAlpha", true, false, 0},
        {1, IMAGE_FRAME_BOTTOM_MINI_LAND, 153, "frameBottomMiniLand", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_MINI_ALPHA_LAND, 154, "frameBottomMiniAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_LEFT_MINI_LAND, 155, "frameLeftMiniLand", false, false, 0},
        {1, IMAGE_FRAME_LEFT_MINI_ALPHA_LAND, 156, "frameLeftMiniAlphaLand", true, false, 0},
        {1, IMAGE_FRAME_RIGHT_MINI_LAND, 157, "frameRightMiniLand", false, false, 0},
        {1, IMAGE_FRAME_RIGHT_MINI_ALPHA_LAND, 158, "frameRightMiniAlphaLand", true, false, 0},
        {1, IMAGE_HELP_TITLE_BAR_PORTRAIT, 159, "helpTitleBarPortrait", false, false, 0},
        {1, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT, 160, "helpButtonFocusPortrait", false, false, 0},
        {1, IMAGE_HELP_FOOTER_PORTRAIT, 161, "helpFooterPortrait", false, false, 0},
        {1, IMAGE_HELP_TITLE_BAR_LANDSCAPE, 162, "helpTitleBarLandscape", false, false, 0},
        {1, IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE, 163, "helpButtonFocusLandscape", false, false, 0},
        {1, IMAGE_HELP_FOOTER_LANDSCAPE, 164, "helpFooterLandscape", false, false, 0},
        {1, IMAGE_MAIN_MENU_BACKGROUND_LAND, 165, "mainMenuBackgroundLand", false, false, 0},
        {1, IMAGE_MAIN_MENU_BACKGROUND_PORT, 166, "mainMenuBackgroundPort", false, false, 0},
        {1, IMAGE_MAIN_MENU_BACKGROUND_SQUARE, 167, "mainMenuBackgroundSquare", false, false, 0},
        {1, IMAGE_MAIN_MENU_FOCUS_LANDSCAPE, 168, "mainMenuFocusLandscape", false, false, 0},
        {1, IMAGE_MAIN_MENU_FOCUS_PORTRAIT, 169, "mainMenuFocusPortrait", false, false, 0},
        {1, IMAGE_PREMIUM_TITLE_BAR_PORTRAIT, 170, "helpTitleBarPortrait", false, false, 0},
        {1, IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE, 171, "helpTitleBarLandscape", false, false, 0},
        {1, IMAGE_SPLASH_SQUARE_320, 172, "splashSquare320", false, false, 0},
        {1, IMAGE_MAIN_MENU_BACKGROUND_SQ_320, 173, "mainMenuBackgroundSq320", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_320, 174, "frameBottom320", false, false, 0},
        {1, IMAGE_FRAME_BOTTOM_ALPHA_320, 176, "frameBottomAlpha320", true, false, 0},
        {1, IMAGE_FRAME_LEFT_320, 177, "frameLeft320", false, false, 0},
        {1, IMAGE_FRAME_LEFT_ALPHA_320, 179, "frameLeftAlpha320", true, false, 0},
        {1, IMAGE_FRAME_RIGHT_320, 180, "frameRight320", false, false, 0},
        {1, IMAGE_FRAME_RIGHT_ALPHA_320, 181, "frameRightAlpha320", true, false, 0},
        {1, IMAGE_FRAME_TOP_320, 182, "frameTop320", false, false, 0},
        {1, IMAGE_FRAME_TOP_ALPHA_320, 183, "frameTopAlpha320", true, false, 0},
        {1, IMAGE_INTERACTIVE_RIGHT_FOCUS, 184, "interactiveRightFocus.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_LEFT, 185, "interactiveLeft.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_LEFT_FOCUS, 186, "interactiveLeftFocus.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_RIGHT, 187, "interactiveRight.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_RIGHT_LAND, 188, "interactiveRightLand.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_LEFT_LAND, 189, "interactiveLeftLand.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_LEFT_FOCUS_LAND, 190, "interactiveLeftFocusLand.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_RIGHT_FOCUS_LAND, 191, "interactiveRightFocusLand.png", false, false, 0},
        {1, IMAGE_INTERACTIVE_RIGHT_SPARE, 187, "interactiveRight.png", false, false, 0},
        {1, IMAGE_DATA_WARNING_TITLE_LAND, 192, "dataWarningTitleLand.png", false, false, 0},
        {1, IMAGE_DATA_WARNING_TITLE_PORT, 193, "dataWarningTitlePort.png", false, false, 0},
        {1, IMAGE_ACTIVITY_AREA_NO_LOGO_LANDSCAPE, 194, "activityAreaNoLogoLandscape", false, false, 0},
        {1, IMAGE_ACTIVITY_AREA_NO_LOGO_PORTRAIT, 195, "activityAreaNoLogoPortrait", false, false, 0},
        {1, IMAGE_SETTINGS_TITLE_BAR_LANDSCAPE, 196, "settingsTitleBarLandscape", false, false, 0},
        {1, IMAGE_SETTINGS_TITLE_BAR_PORTRAIT, 197, "settingsTitleBarPortrait", false, false, 0},
        {1, IMAGE_CHECK_BOX_CHECKED, 198, "checkBoxChecked", false, false, 0},
        {1, IMAGE_CHECK_BOX_UNCHECKED, 199, "checkBoxUnchecked", false, false, 0},
        {1, IMAGE_ARROW_UP, 200, "arrowUp", false, false, 0},
        {1, IMAGE_ARROW_DOWN, 202, "arrowDown", false, false, 0},
};

// Copies the constant rows into ImageMap objects that own their names. This runs once, while the
// static objects of this source file are initialised, so static initialisers in other source files
// must not rely on the table being ready.
std::array<ImageMap, IMAGE_TYPE_COUNT> buildTable() {
    // Starts with default-constructed entries, which is why ImageMap needs its default
    // constructor; the loop then overwrites them all.
    std::array<ImageMap, IMAGE_TYPE_COUNT> table;
    for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) {
        const Entry& e = kEntries[i];
        // The name pointer becomes a temporary std::string here, which the constructor moves into
        // the entry. The target index is the row number i, not e.type, so the order of kEntries
        // carries over unchanged.
        table[static_cast<size_t>(i)] = ImageMap(e.format, e.type, e.resourceId, e.name, e.fAlpha, e.fColorKey, e.colorKey);
    }
    return table;
}

// Built when the library is loaded, destroyed when it is unloaded.
const std::array<ImageMap, IMAGE_TYPE_COUNT> kTable = buildTable();
// Stores a pointer to the resource array and a copy of its count; the resource bytes are not
// duplicated. As the count is read during static initialisation, its definition has to be a
// compile-time constant to be certain of being set by then.
const ResourceModule kModule(kSkinResources, kSkinResourceCount);

} // namespace

// The module stays owned by the library: callers must not delete it, nor keep the pointer after
// the library is unloaded.
const ResourceModule* Skin::getInstance() { return &kModule; }

// Callers index this pointer themselves and nothing checks the range, so the index must stay
// within 0 to IMAGE_TYPE_COUNT - 1.
const ImageMap* Skin::getMap() { return kTable.data(); }

// IMAGE_ICON_CLIP, for example, is row 8 and gives "iconClip". The caller gets its own string,
// which does not depend on the table afterwards.
std::string Skin::getName(ImageType type) {
    // An enum variable can hold a number that is no enumerator, through a cast for instance. The
    // test has to come before the cast to size_t, which would turn -1 into a huge index.
    // IMAGE_TYPE_COUNT itself is already out of range.
    if (type < 0 || type >= IMAGE_TYPE_COUNT) return {};
    return kTable[static_cast<size_t>(type)].name;
}
