/*
 * Makes screens on demand, keeps them in one slot per type and drops the least recently updated
 * one when a limit is passed. A request returns the screen in the slot or builds it through a
 * table of constructors that is shared by all managers. The slots must be made with create first;
 * until then every request gives null. A returned pointer is borrowed and ends when its screen is
 * freed or dropped.
 */
#include "ScreenManager.h"

#include "DataWarningScreen.h"
#include "GuideScreen.h"
#include "HelpScreen.h"
#include "MainMenuScreen.h"
#include "PremiumContentSubScreen.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "Screen.h"
#include "SettingsScreen.h"
#include "SplashScreen.h"
#include "StreamingScreen.h"

#include <array>

namespace {

using Table = std::array<ScreenManager::Constructor, ScreenManager::count>;

Table madeTable()
{
    // Types without a line below keep a null constructor, so asking for them gives null.
    Table table{};
    table[SCREEN_GUIDE] = GuideScreen::make;
    table[SCREEN_SPLASH] = SplashScreen::make;
    table[SCREEN_HELP] = HelpScreen::make;
    table[SCREEN_MAIN_MENU] = MainMenuScreen::make;
    table[SCREEN_DATA_WARNING] = DataWarningScreen::make;
    table[SCREEN_SETTINGS] = SettingsScreen::make;
    table[SCREEN_PREMIUM_CONTENT_SUB] = PremiumContentSubScreen::make;
    table[SCREEN_PREMIUM_PURCHASE] = PremiumPurchaseScreen::make;
    table[SCREEN_PREMIUM_PURCHASE_CONFIRM] = PremiumPurchaseConfirmScreen::make;
    table[SCREEN_PREMIUM_PURCHASE_UNSUB] = PremiumPurchaseUnsubScreen::make;
    table[SCREEN_STREAMING] = StreamingScreen::make;
    return table;
}

// One row per screen type.
Table& constructorTable()
{
    // Built at the first call, so it is ready even for code that runs during static
    // initialisation.
    static Table table = madeTable();
    return table;
}

bool inRange(ScreenType type)
{
    // SCREEN_NONE equals the count and is therefore out of range itself.
    return type >= 0 && type < ScreenManager::count;
}

} // namespace

ScreenManager::ScreenManager(int limit) : limit(limit) {}

// Defined here because deleting the screens needs the full Screen class, which the header only
// declares.
ScreenManager::~ScreenManager() = default;

bool ScreenManager::create()
{
    if (!screens.empty())
        return false;
    screens.resize(count);
    return true;
}

Screen* ScreenManager::getScreen(ScreenType type)
{
    if (!inRange(type) || screens.empty())
        return nullptr;
    if (Screen* made = screens[static_cast<size_t>(type)].get())
        return made;
    return createScreen(type);
}

Screen* ScreenManager::createScreen(ScreenType type)
{
    if (!inRange(type) || screens.empty())
        return nullptr;
    auto& slot = screens[static_cast<size_t>(type)];
    if (slot)
        return slot.get();
    Constructor construct = getConstructor(type);
    std::unique_ptr<Screen> screen(construct ? construct() : nullptr);
    // A screen that fails to create is deleted on return and its slot stays empty, so the next
    // request tries again.
    if (!screen || !screen->create())
        return nullptr;
    screen->fCreated = true;
    screen->screenType = type;
    slot = std::move(screen);
    // The slot is filled first, so the new screen is included in the count.
    enforceLimit(type);
    return slot.get();
}

void ScreenManager::enforceLimit(ScreenType keep)
{
    if (limit <= 0)
        return;
    int live = 0;
    for (const auto& screen : screens)
        live += screen ? 1 : 0;
    // Each new screen adds one to the count, so dropping a single screen is enough: with a limit
    // of 3, the fourth screen pushes out one of the other three.
    if (live <= limit)
        return;
    std::unique_ptr<Screen>* oldest = nullptr;
    for (size_t i = 0; i < screens.size(); ++i) {
        if (!screens[i] || static_cast<ScreenType>(i) == keep)
            continue;
        // The smallest updatedTime goes; on a tie the lower type number is dropped. The new screen
        // is passed over, whatever its time.
        if (!oldest || screens[i]->updatedTime < (*oldest)->updatedTime)
            oldest = &screens[i];
    }
    if (oldest)
        oldest->reset();
}

bool ScreenManager::freeScreen(ScreenType type)
{
    if (!inRange(type))
        return false;
    // An empty slot, or no slots at all, still counts as success.
    if (!screens.empty())
        screens[static_cast<size_t>(type)].reset();
    return true;
}

ScreenManager::Constructor ScreenManager::getConstructor(ScreenType type)
{
    return inRange(type) ? constructorTable()[static_cast<size_t>(type)] : nullptr;
}

ScreenManager::Constructor ScreenManager::setConstructor(ScreenType type, Constructor constructor)
{
    // Null has two meanings for the caller: the type was out of range, or the row had no
    // constructor.
    if (!inRange(type))
        return nullptr;
    Constructor previous = constructorTable()[static_cast<size_t>(type)];
    // The change affects later creations only; a screen already in a slot stays until it is freed
    // or dropped.
    constructorTable()[static_cast<size_t>(type)] = constructor;
    return previous;
}
