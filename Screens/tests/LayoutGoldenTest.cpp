// Every screen's layouts at every display size against hand-written tables: each control's name,
// kind, place, size, pictures, font, colours and text, the settings of lists and guide views,
// the soft keys, and the order in which the layout draws. One file per screen under golden/.
#include "ScreenFixture.h"

#include "ActivityZone.h"
#include "Bitmap.h"
#include "Button.h"
#include "CheckBox.h"
#include "Font.h"
#include "GuideView.h"
#include "Image.h"
#include "ListBox.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "Scrollable.h"
#include "Softkey.h"
#include "StreamingScreen.h"
#include "TextBox.h"

#include "plat/MediaPlayer.h"
#include "plat/MenuBar.h"
#include "plat/SimulatedMedia.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace {

// The skin pictures by the names the screens' tables use.
#define NAMED(type) {type, #type}
// NAMED turns the enumerator itself into the text, so a golden file spells a picture exactly as
// the enum does. A new picture needs an entry here before a golden file can use its name.
const std::map<int, std::string>& imageNames()
{
    static const std::map<int, std::string> names = {
        NAMED(IMAGE_ICON), NAMED(IMAGE_DIVIDER_DARK_BLUE), NAMED(IMAGE_DIVIDER_LIGHT_BLUE),
        NAMED(IMAGE_DIVIDER_DARK_GREY), NAMED(IMAGE_DIVIDER_LIGHT_GREY), NAMED(IMAGE_DIVIDER_DARK_PURPLE),
        NAMED(IMAGE_DIVIDER_LIGHT_PURPLE), NAMED(IMAGE_ICON_FOLDER), NAMED(IMAGE_ICON_CLIP),
        NAMED(IMAGE_ICON_GENERIC), NAMED(IMAGE_ICON_BACK), NAMED(IMAGE_GUIDE_SLICE), NAMED(IMAGE_GUIDE_SLICE_PREMIUM),
        NAMED(IMAGE_GUIDE_SLICE_HL), NAMED(IMAGE_GUIDE_SLICE_PREMIUM_HL), NAMED(IMAGE_FRAME_BOTTOM),
        NAMED(IMAGE_FRAME_BOTTOM_ALPHA), NAMED(IMAGE_FRAME_LEFT), NAMED(IMAGE_FRAME_LEFT_ALPHA),
        NAMED(IMAGE_FRAME_RIGHT), NAMED(IMAGE_FRAME_RIGHT_ALPHA), NAMED(IMAGE_FRAME_TOP),
        NAMED(IMAGE_FRAME_TOP_ALPHA), NAMED(IMAGE_PROGRESS_BG), NAMED(IMAGE_PROGRESS_FG), NAMED(IMAGE_CYLON_LEFT),
        NAMED(IMAGE_CYLON_RIGHT), NAMED(IMAGE_CYLON_BG), NAMED(IMAGE_SPLASH_PORTRAIT), NAMED(IMAGE_SPLASH_LANDSCAPE),
        NAMED(IMAGE_SPLASH_SQUARE), NAMED(IMAGE_ACTIVITY_LANDSCAPE), NAMED(IMAGE_ACTIVITY_PORTRAIT),
        NAMED(IMAGE_FRAME_BOTTOM_LAND), NAMED(IMAGE_FRAME_BOTTOM_ALPHA_LAND), NAMED(IMAGE_FRAME_LEFT_LAND),
        NAMED(IMAGE_FRAME_LEFT_ALPHA_LAND), NAMED(IMAGE_FRAME_RIGHT_LAND), NAMED(IMAGE_FRAME_RIGHT_ALPHA_LAND),
        NAMED(IMAGE_FRAME_TOP_LAND), NAMED(IMAGE_FRAME_TOP_ALPHA_LAND), NAMED(IMAGE_FRAME_BOTTOM_MINI),
        NAMED(IMAGE_FRAME_BOTTOM_MINI_ALPHA), NAMED(IMAGE_FRAME_LEFT_MINI), NAMED(IMAGE_FRAME_LEFT_MINI_ALPHA),
        NAMED(IMAGE_FRAME_RIGHT_MINI), NAMED(IMAGE_FRAME_RIGHT_MINI_ALPHA), NAMED(IMAGE_FRAME_BOTTOM_MINI_LAND),
        NAMED(IMAGE_FRAME_BOTTOM_MINI_ALPHA_LAND), NAMED(IMAGE_FRAME_LEFT_MINI_LAND),
        NAMED(IMAGE_FRAME_LEFT_MINI_ALPHA_LAND), NAMED(IMAGE_FRAME_RIGHT_MINI_LAND),
        NAMED(IMAGE_FRAME_RIGHT_MINI_ALPHA_LAND), NAMED(IMAGE_HELP_TITLE_BAR_PORTRAIT),
        NAMED(IMAGE_HELP_BUTTON_FOCUS_PORTRAIT), NAMED(IMAGE_HELP_FOOTER_PORTRAIT),
        NAMED(IMAGE_HELP_TITLE_BAR_LANDSCAPE), NAMED(IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE),
        NAMED(IMAGE_HELP_FOOTER_LANDSCAPE), NAMED(IMAGE_MAIN_MENU_BACKGROUND_LAND),
        NAMED(IMAGE_MAIN_MENU_BACKGROUND_PORT), NAMED(IMAGE_MAIN_MENU_BACKGROUND_SQUARE),
        NAMED(IMAGE_MAIN_MENU_FOCUS_LANDSCAPE), NAMED(IMAGE_MAIN_MENU_FOCUS_PORTRAIT),
        NAMED(IMAGE_PREMIUM_TITLE_BAR_PORTRAIT), NAMED(IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE),
        NAMED(IMAGE_SPLASH_SQUARE_320), NAMED(IMAGE_MAIN_MENU_BACKGROUND_SQ_320), NAMED(IMAGE_FRAME_BOTTOM_320),
        NAMED(IMAGE_FRAME_BOTTOM_ALPHA_320), NAMED(IMAGE_FRAME_LEFT_320), NAMED(IMAGE_FRAME_LEFT_ALPHA_320),
        NAMED(IMAGE_FRAME_RIGHT_320), NAMED(IMAGE_FRAME_RIGHT_ALPHA_320), NAMED(IMAGE_FRAME_TOP_320),
        NAMED(IMAGE_FRAME_TOP_ALPHA_320), NAMED(IMAGE_INTERACTIVE_RIGHT_FOCUS), NAMED(IMAGE_INTERACTIVE_LEFT),
        NAMED(IMAGE_INTERACTIVE_LEFT_FOCUS), NAMED(IMAGE_INTERACTIVE_RIGHT), NAMED(IMAGE_INTERACTIVE_RIGHT_LAND),
        NAMED(IMAGE_INTERACTIVE_LEFT_LAND), NAMED(IMAGE_INTERACTIVE_LEFT_FOCUS_LAND),
        NAMED(IMAGE_INTERACTIVE_RIGHT_FOCUS_LAND), NAMED(IMAGE_INTERACTIVE_RIGHT_SPARE),
        NAMED(IMAGE_DATA_WARNING_TITLE_LAND), NAMED(IMAGE_DATA_WARNING_TITLE_PORT),
        NAMED(IMAGE_ACTIVITY_AREA_NO_LOGO_LANDSCAPE), NAMED(IMAGE_ACTIVITY_AREA_NO_LOGO_PORTRAIT),
        NAMED(IMAGE_SETTINGS_TITLE_BAR_LANDSCAPE), NAMED(IMAGE_SETTINGS_TITLE_BAR_PORTRAIT),
        NAMED(IMAGE_CHECK_BOX_CHECKED), NAMED(IMAGE_CHECK_BOX_UNCHECKED), NAMED(IMAGE_ARROW_UP),
        NAMED(IMAGE_ARROW_DOWN),
    };
    return names;
}
#undef NAMED

std::string imageName(const Image* image)
{
    // An image object without a bitmap reads the same as no image at all. A picture missing from
    // the names comes out as its number, so a mismatch still tells which one it was.
    if (!image || !image->getBitmap())
        return "none";
    const auto& names = imageNames();
    auto found = names.find(image->getBitmap()->imageType);
    return found == names.end() ? std::to_string(image->getBitmap()->imageType) : found->second;
}

std::string kindOf(const Control& control)
{
    static const std::map<int, std::string> kinds = {
        {CONTROL_PROGRESS_BAR, "ProgressBar"},
        {CONTROL_BUTTON, "Button"},
        {CONTROL_LIST_BOX, "ListBox"},
        {CONTROL_TEXT_BOX, "TextBox"},
        {CONTROL_SCROLLABLE, "Scrollable"},
        {CONTROL_GUIDE_VIEW, "GuideView"},
        {CONTROL_SOFTKEY, "Softkey"},
        {CONTROL_PLAYER, "Player"},
        {CONTROL_CYLON_PROGRESS_BAR, "CylonProgressBar"},
        {CONTROL_CHECK_BOX, "CheckBox"},
        {CONTROL_ACTIVITY_ZONE, "ActivityZone"},
    };
    // Image has no entry in kinds, so it is told by its class before the type is looked up. A type
    // that is in neither place is written as its number.
    if (dynamic_cast<const Image*>(&control))
        return "Image";
    if (dynamic_cast<const ActivityZone*>(&control)) // its own constructor leaves the type at 0
        return "ActivityZone";
    auto found = kinds.find(control.type);
    return found == kinds.end() ? std::to_string(control.type) : found->second;
}

// Red, green and blue in decimal, so plat::rgb(10, 20, 30) reads "10,20,30".
std::string rgb(plat::Color c)
{
    return std::to_string(plat::redOf(c)) + "," + std::to_string(plat::greenOf(c)) + "," +
           std::to_string(plat::blueOf(c));
}

// An unset colour reads "none", which keeps it apart from black, "0,0,0".
std::string rgb(const std::optional<plat::Color>& c)
{
    return c ? rgb(*c) : "none";
}

std::string fontOf(const Font* font)
{
    if (!font)
        return "none";
    const LogFont& f = font->getLogFont();
    // The weight shrinks to one digit: 700 and up gives 1, anything lighter 0. Verdana of height
    // 15 and weight 700 reads "Verdana 15 1", and weights 400 and 500 look alike.
    return f.lfFaceName + " " + std::to_string(f.lfHeight) + " " + std::to_string(f.lfWeight >= 700 ? 1 : 0);
}

template <typename... T> std::string joined(const char* separator, const T&... parts)
{
    std::ostringstream out;
    // Empty for the first part and the separator from then on, so joined(",", 8, 40) gives "8,40"
    // with nothing in front. The fold runs over the comma operator, which keeps the parts in the
    // order given.
    const char* between = "";
    ((out << between << parts, between = separator), ...);
    return out.str();
}

template <typename Range> std::string list(const Range& values)
{
    std::string out;
    // Testing out for emptiness is enough to find the first value, because std::to_string never
    // gives an empty string. An empty range gives an empty string.
    for (const auto& v : values)
        out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// The pictures a control shows, its font, text colour, background and text, by kind.
struct Look {
    std::vector<std::string> pictures;
    // What a kind of control does not have stays "none", so that every control line has the same
    // columns.
    std::string font = "none", color = "none", background = "none", text = "none";
};

Look lookOf(Control& control)
{
    Look look;
    // The first class that matches fills the look; a control of none of these classes keeps the
    // defaults.
    if (auto* image = dynamic_cast<Image*>(&control)) {
        look.pictures = {imageName(image)};
    } else if (auto* button = dynamic_cast<Button*>(&control)) {
        // Both pictures are listed even when one is missing: a button without a focused picture
        // ends in "none", so the position tells which is which.
        look.pictures = {imageName(button->getImage()), imageName(button->getFocusedImage())};
    } else if (auto* box = dynamic_cast<TextBox*>(&control)) {
        look = {{}, fontOf(box->getFont()), rgb(box->getTextColor()), rgb(box->getBkColor()), box->getText()};
    } else if (auto* check = dynamic_cast<CheckBox*>(&control)) {
        // The unchecked picture comes first, then the checked one.
        look = {{imageName(check->getImage(CHECKBOX_UNCHECKED)), imageName(check->getImage(CHECKBOX_CHECKED))},
                fontOf(check->getFont()),
                rgb(check->getColor()),
                rgb(check->getBkColor()),
                check->getText()};
    } else if (auto* list = dynamic_cast<ListBox*>(&control)) {
        // A list is asked for its font by name, size and flags, and the lowest flag bit stands
        // where fontOf writes its weight digit. Its highlighted text colour is on the separate
        // line from describeList.
        look = {{imageName(list->getHlImage())},
                list->getFontName() + " " + std::to_string(list->getFontSize()) + " " +
                    std::to_string(list->getFontFlags() & 1),
                rgb(list->getTextColor()),
                "none",
                "none"};
    }
    return look;
}

// x, y, width, height; "*,*" for the size of an image or button that has its picture's size
// (they are made at it).
std::string placeOf(Control& control)
{
    const Image* picture = dynamic_cast<Image*>(&control);
    // A button is measured against its normal picture; the focused one plays no part in its size.
    if (auto* button = dynamic_cast<Button*>(&control))
        picture = button->getImage();
    const Bitmap* b = picture ? picture->getBitmap() : nullptr;
    // Both sides must agree. An image at 0,252 that is as large as its picture reads "0,252,*,*",
    // so the golden line does not depend on the picture's size; if either side differs, both
    // numbers are written out.
    if (b && b->width == control.getWidth() && b->height == control.getHeight())
        return joined(",", control.getRelX(), control.getRelY(), "*", "*");
    // A scrolling text box takes the height of its text; its scroller keeps the rectangle.
    if (auto* box = dynamic_cast<TextBox*>(&control); box && box->isScrollable())
        return joined(",", control.getRelX(), control.getRelY(), control.getWidth(), "grown");
    return joined(",", control.getRelX(), control.getRelY(), control.getWidth(), control.getHeight());
}

// In double quotes, line feeds written as \n.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    // A golden entry is a single line read with std::getline, so a raw line feed could never
    // match. Quotes and backslashes inside the text pass unchanged.
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// A golden control line whose text is * leaves the text to the screen's own tests: the made
// line's text is not compared.
void maskTexts(std::vector<std::string>& got, const std::vector<std::string>& wanted)
{
    for (const std::string& w : wanted) {
        if (w.rfind("control ", 0) != 0 || w.size() < 4 || w.substr(w.size() - 4) != " | *")
            continue;
        // The head is the part up to the first separator, such as "control Foot P". Searching for
        // it with the separator added keeps a longer name, such as "Foot P2", from matching. Only
        // the last column is replaced, so kind, place, pictures, font and colours are still
        // compared.
        const std::string head = w.substr(0, w.find(" | "));
        for (std::string& g : got)
            if (g.rfind(head + " | ", 0) == 0)
                g = g.substr(0, g.rfind(" | ")) + " | *";
    }
}

std::string describe(Control& control)
{
    const Look look = lookOf(control);
    std::string pictures;
    for (const std::string& p : look.pictures)
        pictures += (pictures.empty() ? "" : " ") + p;
    // The word none without quotes means that there is no text to show, while an empty text is
    // written as a pair of quotes.
    return joined(" | ", "control " + control.name, kindOf(control), placeOf(control),
                  pictures.empty() ? "none" : pictures, look.font, look.color, look.background,
                  look.text == "none" ? look.text : quoted(look.text));
}

std::string describeList(const ListBox& l)
{
    // The area as given: the list takes its arrows' heights off it.
    auto area = l.getAutoScrollArea();
    if (area) {
        // An arrow that is not there counts as height 0. With a stored area of 50,100, an up arrow
        // of 10 and a down arrow of 12, the area as given was 40,122.
        const int up = l.getUpArrow() ? l.getUpArrow()->getHeight() : 0;
        const int down = l.getDownArrow() ? l.getDownArrow()->getHeight() : 0;
        area = std::pair{area->first - up, area->second + up + down};
    }
    // The down arrow is named before the up arrow, and a list without a scroll area says "scroll
    // none".
    return joined(" | ", "list " + l.name, "centred " + std::to_string(l.getAutoCenter()),
                  "rows " + std::to_string(l.getViewableItems()), "space " + std::to_string(l.getVerticalSpace()),
                  "padding " + std::to_string(l.getVerticalPadding()),
                  "placement " + joined(",", l.getVerticalPlacement(), l.getHorizontalPlacement()),
                  "marquee " + std::to_string(l.getMarqueePace()), "margins " + list(l.getMargins()),
                  "highlighted " + rgb(l.getHlTextColor()),
                  "scroll " + (area ? joined(",", area->first, area->second) : std::string("none")),
                  "arrows " + imageName(l.getDownArrow()) + " " + imageName(l.getUpArrow()));
}

std::string describeGuide(const GuideView& v)
{
    const TextBox* d = v.getDescriptionBox();
    const auto& f = v.getFrame(); // top, top alpha, bottom, bottom alpha, left, left alpha, right, right alpha
    std::string frame;            // by picture number, in the order the layouts give them
    // Starting at 4 puts left and right, each with its alpha, before top and bottom. A missing
    // picture is written as "none", so that the others keep their positions.
    for (size_t i : {4, 5, 6, 7, 0, 1, 2, 3})
        frame += (frame.empty() ? "" : ",") +
                 (f[i] && f[i]->getBitmap() ? std::to_string(f[i]->getBitmap()->imageType) : std::string("none"));
    // The last description number is measured from the top of the view, not of its parent: a box
    // at 200 under a view at 30 gives 170. A view without a box reads "description none".
    return joined(" | ", "guide " + v.name, "mini " + std::to_string(v.isMini()),
                  "grid " + joined(",", v.getColumns(), v.getRows()),
                  "rows " + joined(",", v.getGridX(), v.getGridY(), v.getGridWidth(), v.getRowHeight()),
                  "header " + joined(",", v.getHeaderY(), v.getHeaderHeight()),
                  "breadcrumb " + joined(",", v.getBreadcrumbY(), v.getBreadcrumbHeight()),
                  "channel " + std::to_string(v.getChannelWidth()),
                  "icon " + joined(",", v.getIconWidth(), v.getIconHeight()), "offsets " + list(v.getIconOffsets()),
                  "description " + (d ? joined(",", d->getWidth(), d->getHeight(), d->getRelY() - v.getRelY())
                                      : std::string("none")),
                  "frame " + frame, "left " + list(v.getLeftArrowArea()), "right " + list(v.getRightArrowArea()),
                  "up " + list(v.getUpArrowArea()), "down " + list(v.getDownArrowArea()));
}

std::string eventName(int event)
{
    static const std::map<int, std::string> names = {
        {EVENT_SET_SCREEN, "EVENT_SET_SCREEN"},
        {EVENT_EXIT, "EVENT_EXIT"},
        {EVENT_BACK, "EVENT_BACK"},
        {EVENT_GUIDE_BACK, "EVENT_GUIDE_BACK"},
        {EVENT_FULLSCREEN, "EVENT_FULLSCREEN"},
    };
    // An event without a name here is written as its number, so an item that posts something
    // unexpected still shows up in the comparison.
    auto found = names.find(event);
    return found == names.end() ? std::to_string(event) : found->second;
}

void describeKeys(const Softkey& keys, std::vector<std::string>& out)
{
    const int shown = keys.getTemplate();
    // A side's label is read through a different button id when that side has a menu.
    // templateRightPlain leaves the menu on the left and templateLeftPlain on the right; with a
    // template that is none of the three, both sides are read as plain buttons.
    const bool leftMenu = shown == Softkey::templateBothMenus || shown == Softkey::templateRightPlain;
    const bool rightMenu = shown == Softkey::templateBothMenus || shown == Softkey::templateLeftPlain;
    const plat::HWND bar = keys.getMenuBar();
    out.push_back(
        joined(" | ", "softkey " + keys.name,
               quoted(plat::menuBarButtonText(bar, leftMenu ? Softkey::leftMenuButton : Softkey::leftButton)),
               quoted(plat::menuBarButtonText(bar, rightMenu ? Softkey::rightMenuButton : Softkey::rightButton))));
    auto items = [&](const char* key, const std::vector<std::unique_ptr<MenuItemType>>& made) {
        for (const auto& item : made) {
            // The whole flag word must match. 0x20001 gives the posted event and its data word as
            // an integer; 0x10001 gives "calls back", but only with a callback set, and without
            // one it reads "flags 65537". Which function is called back is not part of the line.
            std::string action = item->flags == 0x20001 ? joined(" ", "posts", eventName(item->event),
                                                                 reinterpret_cast<intptr_t>(item->data))
                                 : item->flags == 0x10001 && item->callback ? std::string("calls back")
                                                                            : "flags " + std::to_string(item->flags);
            out.push_back(joined(" | ", std::string("item ") + key, quoted(item->label), action));
        }
    };
    items("left", keys.getLeftItems());
    items("right", keys.getRightItems());
}

// The label is both the golden section's name and a part of the test's name; width and height
// start the application, and the orientation picks the layout slot to look at.
struct Size {
    const char* label;
    int width, height;
    OrientationType orientation;
};

// The states table further down refers to these by index, so reordering them would pair its states
// with other sizes.
constexpr Size sizes[] = {{"240x320", 240, 320, ORIENTATION_PORTRAIT},
                          {"240x240", 240, 240, ORIENTATION_SQUARE},
                          {"320x240", 320, 240, ORIENTATION_LANDSCAPE},
                          {"320x320", 320, 320, ORIENTATION_SQUARE_320}};

struct GoldenScreen {
    // Name of the golden file without ".txt". It also goes into the test's name, so it may hold
    // only letters, digits and underscores.
    const char* file;
    ScreenType type;
    // A function and not a ready value, so that each test gets a record of its own. Null stands
    // for the data word 0.
    long (*data)() = nullptr; // the screen switch's data word, made before the screen is shown
};

// A live channel for the streaming screen, which takes the record over; the break timer is set
// far off so that its prompt does not come.
long liveChannel()
{
    // Milliseconds: one hour until the question and two until the shutdown. They stay set after
    // the test body, and TearDown puts both back to 0.
    Utils::setBreakTimerWarning(3600000);
    Utils::setBreakTimerShutdown(7200000);
    auto* channel = new ChannelInfo();
    channel->url = "http://tv/live/ch5?x=1";
    channel->number = 5;
    channel->name = "News";
    // The pointer travels as a plain number, and the cast compiles only where a long can hold it.
    // Nothing here deletes the record, as the screen it is given to takes it over.
    return reinterpret_cast<long>(channel);
}

// Each entry is run at every size, so a new screen needs a golden file with a section for each of
// them, even where it has no layout.
constexpr GoldenScreen screens[] = {
    {"PremiumPurchaseScreen", SCREEN_PREMIUM_PURCHASE},
    {"PremiumPurchaseConfirmScreen", SCREEN_PREMIUM_PURCHASE_CONFIRM},
    {"HelpScreen", SCREEN_HELP},
    {"SettingsScreen", SCREEN_SETTINGS},
    {"DataWarningScreen", SCREEN_DATA_WARNING},
    {"SplashScreen", SCREEN_SPLASH},
    {"MainMenuScreen", SCREEN_MAIN_MENU},
    {"GuideScreen", SCREEN_GUIDE},
    {"PremiumPurchaseUnsubScreen", SCREEN_PREMIUM_PURCHASE_UNSUB},
    {"PremiumContentSubScreen", SCREEN_PREMIUM_CONTENT_SUB},
    {"StreamingScreen", SCREEN_STREAMING, liveChannel},
};

// The golden file's section of one size: "[240x320]" to the next section; blank and "#" lines
// left out.
std::vector<std::string> goldenSection(const std::string& file, const std::string& size)
{
    std::ifstream in(std::filesystem::path(ZORVETTA_SOURCE_DIR) / "Screens/tests/golden" / (file + ".txt"));
    // A file that can't be opened is reported here and gives an empty list, which the tests then
    // refuse as a missing section.
    EXPECT_TRUE(in) << file;
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Every header opens or closes the section, and the whole line must match: asking for
        // "240x320" does not take in "[240x320 busy]". Lines before the first header are dropped.
        if (line.front() == '[')
            inside = line == "[" + size + "]";
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// Controls, lists and guide views in any order; soft keys, items and the draw order as listed.
std::vector<std::string> canonical(std::vector<std::string> lines)
{
    auto unordered = [](const std::string& l) {
        for (const char* kind : {"control ", "list ", "guide ", "text ", "scroller ", "zone "})
            if (l.rfind(kind, 0) == 0)
                return true;
        return false;
    };
    // The partition has to be stable, because the lines behind the boundary keep their order and
    // that order is compared. "draws b", "control b", "control a" becomes "control a", "control
    // b", "draws b".
    std::stable_partition(lines.begin(), lines.end(), unordered);
    auto end = std::find_if_not(lines.begin(), lines.end(), unordered);
    std::sort(lines.begin(), end);
    return lines;
}

// One more state of a screen at one size: its section "[WxH state]" lists only the lines that
// change, and only those are compared.
struct StateCase {
    GoldenScreen screen;
    Size size;
    // Follows the size in the section header, so "240x320" and "busy" ask for "[240x320 busy]".
    const char* state;
    // Called once the screen is shown, to bring it from there into the state.
    void (*reach)(ScreenFixture& f);
};

// The golden lines whose heads (up to the first " | ", or "draws") the section names.
std::vector<std::string> onlyListed(const std::vector<std::string>& got, const std::vector<std::string>& wanted)
{
    auto headOf = [](const std::string& l) {
        // A draws line has no separator, so its head would be the whole line and a changed order
        // would merely vanish from the made lines. Reduced to "draws", both orders are kept and
        // stand against each other in the failure. Other lines without a separator, such as
        // "focus", are kept only when they match in full.
        return l.rfind("draws ", 0) == 0 ? std::string("draws") : l.substr(0, l.find(" | "));
    };
    std::vector<std::string> heads;
    for (const std::string& w : wanted)
        heads.push_back(headOf(w));
    std::vector<std::string> kept;
    // The made lines are filtered and not the wanted ones, so a wanted line that nothing matches
    // remains and fails the comparison.
    for (const std::string& g : got)
        if (std::find(heads.begin(), heads.end(), headOf(g)) != heads.end())
            kept.push_back(g);
    return kept;
}

struct LayoutGoldenBase : ScreenFixture {
    void TearDown() override
    {
        ScreenFixture::TearDown();
        // liveChannel and soonAsked leave their times behind in Utils; without this the next test
        // would start with them.
        Utils::setBreakTimerWarning(0);
        Utils::setBreakTimerShutdown(0);
        plat::SimulatedMedia::reset();
    }
    // Starts at the size and shows the screen as its table has it.
    void showAt(const GoldenScreen& golden, const Size& size)
    {
        start(size.width, size.height, {{"FTR", "0"}});
        plat::SimulatedMedia::reset();
        // The engine is chosen before show, ahead of anything the screen may play.
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Simulated));
        // The data function runs only now, after start, so the break times it sets are in place
        // before the screen is made.
        show(golden.type, golden.data ? golden.data() : 0);
        settle(100);
        ASSERT_NE(screen(), nullptr);
    }
    // What the current screen made, compared line by line with what the section wants.
    void expectSection(const std::vector<std::string>& wanted, OrientationType size, bool onlyTheListed)
    {
        // The wanted lines are passed along because they may name controls that are not among the
        // layout's rows.
        std::vector<std::string> got = made(wanted, size);
        maskTexts(got, wanted);
        if (onlyTheListed)
            got = onlyListed(got, wanted);
        got = canonical(got);
        const std::vector<std::string> want = canonical(wanted);
        // Runs to the end of the longer list, so a surplus line on either side fails against
        // "(nothing)". One missing line shifts all those after it, so the first difference is the
        // one to look at.
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
            EXPECT_EQ(i < got.size() ? got[i] : "(nothing)", i < want.size() ? want[i] : "(nothing)") << "line " << i;
    }
    // What the current screen's layout at this size made and draws, in the golden files' words.
    std::vector<std::string> made(const std::vector<std::string>& golden, OrientationType size)
    {
        std::vector<std::string> out;
        Screen* s = screen();
        if (s->softkey)
            describeKeys(*s->softkey, out);
        auto* layout = dynamic_cast<LayoutEngine*>(s->getLayoutSlot(size));
        // A size without a layout still has its soft-key lines, followed by "absent"; the golden
        // section has to say the same.
        if (!layout) {
            out.push_back("absent");
            return out;
        }
        // The layout's own rows, and the controls the golden table names.
        std::vector<Control*> controls;
        auto add = [&](Control* c) {
            // The soft key has lines of its own from describeKeys. A control that is both in a row
            // and named in the golden table is taken once.
            if (c && c != s->softkey && std::find(controls.begin(), controls.end(), c) == controls.end())
                controls.push_back(c);
        };
        for (const LayoutRow& row : layout->getTable().rows)
            add(layout->find(row.key));
        for (const std::string& line : golden) {
            // 8 is the length of "control ", and the name runs from there to the first separator.
            // If the name gives no control, add passes over it and the golden line is left without
            // a counterpart.
            if (line.rfind("control ", 0) == 0)
                add(s->getControl(line.substr(8, line.find(" | ") - 8)));
            if (line.rfind("draws ", 0) == 0)
                for (std::string rest = line.substr(6); !rest.empty();) {
                    // Takes the names one by one: "Foot P, Box P" gives "Foot P" and then "Box P",
                    // where no further comma is found and the loop ends. A control name may
                    // therefore not contain a comma followed by a space.
                    const size_t comma = rest.find(", ");
                    add(s->getControl(rest.substr(0, comma)));
                    rest = comma == std::string::npos ? "" : rest.substr(comma + 2);
                }
        }
        out.push_back("background " + rgb(s->getBackgroundColor()));
        std::string tabs;
        for (const TabEntry& entry : s->getTabOrder())
            tabs += (tabs.empty() ? "" : ", ") + entry.control->name + " " + std::to_string(entry.index);
        out.push_back("tabs " + (tabs.empty() ? std::string("none") : tabs));
        out.push_back("focus " + (s->getFocus() ? s->getFocus()->name : std::string("none")));
        for (Control* c : controls) {
            out.push_back(describe(*c));
            if (auto* box = dynamic_cast<TextBox*>(c))
                out.push_back(
                    joined(" | ", "text " + box->name,
                           "placement " + joined(",", box->getVerticalPlacement(), box->getHorizontalPlacement()),
                           box->usesMultipleLines() ? "lines" : "one line", "margins " + list(box->getMargins()),
                           "adjust " + joined(",", box->getAutoAdjust(), box->getAutoAdjustCentre())));
            if (auto* scroller = dynamic_cast<Scrollable*>(c))
                out.push_back(
                    joined(" | ", "scroller " + scroller->name,
                           "holds " + (scroller->getControl() ? scroller->getControl()->name : std::string("none")),
                           "steps " + joined(",", scroller->getVStep(), scroller->getHStep())));
            if (auto* list = dynamic_cast<ListBox*>(c))
                out.push_back(describeList(*list));
            if (auto* view = dynamic_cast<GuideView*>(c))
                out.push_back(describeGuide(*view));
            if (auto* zone = dynamic_cast<ActivityZone*>(c))
                out.push_back(
                    joined(" | ", "zone " + zone->name, "style " + std::to_string(zone->getStyle()),
                           "mini " + (zone->getGuideView() ? zone->getGuideView()->name : std::string("none")),
                           "timeout " + std::to_string(zone->getMiniguideTimeout())));
        }
        // Drawing raises a control's z-order, so what lies above this mark after the render was
        // drawn in this pass, and sorting by it gives the sequence. A control whose draw condition
        // is down keeps its older number and drops out. Only the gathered controls are looked at;
        // one outside the rows must be named in the golden section to appear.
        const unsigned before = s->getNextZ();
        EXPECT_GE(layout->render(app->getDrawDC(), 0), 0);
        std::vector<Control*> drawn;
        for (Control* c : controls)
            if (c->getZOrder() > before)
                drawn.push_back(c);
        std::sort(drawn.begin(), drawn.end(), [](Control* a, Control* b) { return a->getZOrder() < b->getZOrder(); });
        // A scroller draws its text again: the text counts as drawn right before its scroller.
        for (Control* c : controls)
            if (auto* scroller = dynamic_cast<Scrollable*>(c)) {
                auto child = std::find(drawn.begin(), drawn.end(), scroller->getControl());
                auto self = std::find(drawn.begin(), drawn.end(), c);
                // Moves the text to just before its scroller and shifts the rest back by one:
                // "scroller, box, text" becomes "text, scroller, box". A text that already comes
                // earlier stays where it is.
                if (child != drawn.end() && self != drawn.end() && child > self)
                    std::rotate(self, child, child + 1);
            }
        std::string order;
        for (Control* c : drawn)
            order += (order.empty() ? "" : ", ") + c->name;
        out.push_back("draws " + order);
        return out;
    }
};

using Param = std::tuple<GoldenScreen, Size>;
// The parameter is a pair of screen and size, and the base brings the steps shared with
// LayoutState.
struct LayoutGolden : LayoutGoldenBase, ::testing::WithParamInterface<Param> {};

TEST_P(LayoutGolden, MatchesTheScreensTable)
{
    const auto& [golden, size] = GetParam();
    const std::vector<std::string> wanted = goldenSection(golden.file, size.label);
    // Without this, a misspelt header would show up as a long list of unmatched lines instead of
    // as a missing section.
    ASSERT_FALSE(wanted.empty()) << "no section " << size.label << " in " << golden.file;
    showAt(golden, size);
    // The full comparison: a made line that the golden section lacks fails as well.
    expectSection(wanted, size.orientation, false);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutGolden,
                         ::testing::Combine(::testing::ValuesIn(screens), ::testing::ValuesIn(sizes)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             // Gives names such as HelpScreen_240x320, which must be unique within
                             // the suite.
                             return std::string(std::get<0>(info.param).file) + "_" + std::get<1>(info.param).label;
                         });

void purchaseUnderWay(ScreenFixture& f)
{
    // The cast is not checked, so this step fits only cases that show the purchase screen.
    f.screenAs<PremiumPurchaseScreen>()->setRequestInProgress(true);
}

void unsubscribeUnderWay(ScreenFixture& f)
{
    // Likewise only for cases that show the unsubscribe screen.
    f.screenAs<PremiumPurchaseUnsubScreen>()->setRequestInProgress(true);
}

void fullScreen(ScreenFixture& f)
{
    // The event is only posted here; settle gives the screen time to act on it.
    ASSERT_TRUE(Events::postEvent(EVENT_FULLSCREEN));
    f.settle();
}

// A clip (the streaming screen's other soft keys).
long clip()
{
    // Starts from the live record, so the number, the name and the far-off break times stay, and
    // only the address and the fVod flag make it a clip.
    auto* channel = reinterpret_cast<ChannelInfo*>(liveChannel());
    channel->url = "http://clips/welcome.mp4";
    channel->fVod = true;
    return reinterpret_cast<long>(channel);
}

// For states that the data word alone brings about, with nothing left to do after the screen is
// shown.
void asShown(ScreenFixture&) {}

// A live channel whose break-timer question comes after a second.
long soonAsked()
{
    // Has to come first: liveChannel sets the warning to an hour, which would overwrite the 1000
    // set below. The shutdown stays at two hours, so only the question comes.
    const long channel = liveChannel();
    Utils::setBreakTimerWarning(1000);
    return channel;
}

// Nobody touches anything for the break timer's warning period.
void prompted(ScreenFixture& f)
{
    // showAt has already let 100 ms pass, so waiting the full 1000 ms goes beyond the moment of
    // the question. The check on isPromptShown keeps a missing prompt from looking like a mere
    // layout difference.
    f.settle(Utils::getBreakTimerWarning());
    ASSERT_NE(f.screenAs<StreamingScreen>(), nullptr);
    EXPECT_TRUE(f.screenAs<StreamingScreen>()->isPromptShown());
}

const GoldenScreen purchase{"PremiumPurchaseScreen", SCREEN_PREMIUM_PURCHASE};
const GoldenScreen unsubscribe{"PremiumPurchaseUnsubScreen", SCREEN_PREMIUM_PURCHASE_UNSUB};
// This entry and the two after it share one golden file and screen type; they differ in the data
// function, and so in what the screen is given.
const GoldenScreen streaming{"StreamingScreen", SCREEN_STREAMING, liveChannel};
const GoldenScreen asked{"StreamingScreen", SCREEN_STREAMING, soonAsked};
const GoldenScreen playingClip{"StreamingScreen", SCREEN_STREAMING, clip};

// File, size and state together make the test's name, so no two entries may agree in all three,
// and each needs its own section in the golden file.
const StateCase states[] = {
    {purchase, sizes[0], "busy", purchaseUnderWay},
    {purchase, sizes[1], "busy", purchaseUnderWay},
    {purchase, sizes[2], "busy", purchaseUnderWay},
    {purchase, sizes[3], "busy", purchaseUnderWay},
    {unsubscribe, sizes[0], "busy", unsubscribeUnderWay},
    {unsubscribe, sizes[1], "busy", unsubscribeUnderWay},
    {unsubscribe, sizes[2], "busy", unsubscribeUnderWay},
    {unsubscribe, sizes[3], "busy", unsubscribeUnderWay},
    {streaming, sizes[2], "full screen", fullScreen},
    {asked, sizes[0], "prompt", prompted},
    {asked, sizes[2], "prompt", prompted},
    {asked, sizes[3], "prompt", prompted},
    {asked, sizes[1], "prompt", prompted},
    {playingClip, sizes[0], "clip", asShown},
    {playingClip, sizes[3], "clip", asShown},
};

struct LayoutState : LayoutGoldenBase, ::testing::WithParamInterface<StateCase> {};

TEST_P(LayoutState, MatchesTheScreensTable)
{
    const StateCase& c = GetParam();
    // For example "240x320 prompt", the header text without its brackets.
    const std::string section = std::string(c.size.label) + " " + c.state;
    const std::vector<std::string> wanted = goldenSection(c.screen.file, section);
    ASSERT_FALSE(wanted.empty()) << "no section " << section << " in " << c.screen.file;
    showAt(c.screen, c.size);
    // The fixture hands itself over, so the step can reach the current screen and let time pass.
    c.reach(*this);
    settle(100);
    // The orientation is read after the step, so the layout compared is the one that the screen
    // has then, even if the state changed it. True limits the comparison to the lines that the
    // section lists.
    expectSection(wanted, screen()->getOrientation(), true);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutState, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             std::string name = std::string(info.param.screen.file) + "_" + info.param.size.label +
                                                "_" + info.param.state;
                             // GoogleTest takes only letters, digits and underscores in a name, so
                             // "full screen" ends up as StreamingScreen_320x240_full_screen.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
