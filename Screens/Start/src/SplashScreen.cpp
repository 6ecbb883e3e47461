/*
 * Signs the user in at start-up and decides which screen follows. create starts the sign-in, and
 * onAuth either shows the error and exits, or queues the upgrade and break timer requests and asks
 * for the welcome address. On a first run the welcome movie is started from WelcomeURLCallback;
 * otherwise onAuth asks for the menu and switches to it at once. The upgrade answer may interrupt
 * with a message box, whose text is cut to a length limit counted in wide characters.
 */
#include "SplashScreen.h"

#include "AuthInfo.h"
#include "BreakTimerConfigResponseType.h"
#include "CallbackData.h"
#include "Events.h"
#include "Guide.h"
#include "HelpScreen.h"
#include "KeloService.h"
#include "PropertyManager.h"
#include "SimpleResponseType.h"
#include "SoftkeyMenu.h"
#include "SplashScreenLayouts.h"
#include "UpgradeServiceResponseType.h"
#include "Utils.h"
#include "Vending.h"
#include "plat/MessageBox.h"

#include <memory>

namespace {

// The %s is not a printf format here: upgradeMessage finds the first one and puts the description
// in its place, so percent signs in the description do no harm.
constexpr const char* forcedUpgrade = "Your application must be upgraded before continuing.\n\nDescription:\n%s";
constexpr const char* optionalUpgrade =
    "There is an optional upgrade available. Would you like to upgrade?\n\nDescription:\n%s";

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"", "Exit", {{"Exit", SoftkeyItem::posts, 1, EVENT_EXIT}}};
    return m;
}

// No value means no failure so far; an empty string means a failure that came without a text.
std::optional<std::string>& failedSignIn()
{
    static std::optional<std::string> failure;
    return failure;
}

bool firstRun()
{
    return PropertyManager::getProperty("FTR") == "1";
}

// The length in bytes of the UTF-8 sequence that starts with this byte, and the wide characters
// it takes (a character beyond the basic plane takes two). A stray byte counts as one of one.
std::pair<size_t, size_t> sequenceOf(unsigned char lead)
{
    // For example 0x41 gives {1, 1}, 0xC3 gives {2, 1} and 0xF0 gives {4, 2}. The second number is
    // the count of UTF-16 units.
    if (lead >= 0xF0 && lead < 0xF8)
        return {4, 2};
    if (lead >= 0xE0 && lead < 0xF0)
        return {3, 1};
    if (lead >= 0xC0 && lead < 0xE0)
        return {2, 1};
    return {1, 1};
}

// Counts by lead bytes alone: a one-byte, a two-byte and a four-byte character together are 7
// bytes and give 1 + 1 + 2 = 4.
size_t wideLength(const std::string& text)
{
    size_t wide = 0;
    for (size_t i = 0; i < text.size();) {
        auto [bytes, units] = sequenceOf(static_cast<unsigned char>(text[i]));
        i += bytes;
        wide += units;
    }
    return wide;
}

// The longest head of the text of at most `room` wide characters, ending between characters.
std::string headOf(const std::string& text, size_t room)
{
    size_t wide = 0;
    size_t end = 0;
    while (end < text.size()) {
        auto [bytes, units] = sequenceOf(static_cast<unsigned char>(text[end]));
        // Stops before a character that does not fit whole. With room 3, text of a one-byte, a
        // two-byte and a four-byte character ends after 3 bytes, because 2 + 2 exceeds 3. The
        // second test drops a sequence cut off by the end of the text.
        if (wide + units > room || end + bytes > text.size())
            break;
        wide += units;
        end += bytes;
    }
    return text.substr(0, end);
}

void openAndExit(const char* url)
{
    (void)Utils::openURL(url ? url : "");
    (void)Events::postEvent(EVENT_EXIT, -1);
}

} // namespace

SplashScreen::SplashScreen() : Screen("SplashScreen") {}

bool SplashScreen::create()
{
    (void)menu().makeFor(*this);
    // Cleared before the request, so that a failure from an earlier attempt is not reported for
    // this one.
    failedSignIn().reset();
    return Vending::authenticate(onAuth, this);
}

void SplashScreen::onAuth(AuthInfo* info, void* data)
{
    if (!info || !data || !info->fSuccess) {
        // Kept for signInFailure before the alert is shown and the exit is posted.
        failedSignIn() = info ? info->errorText : std::string();
        Utils::KeloAlert(info ? info->errorText : std::string(), "Error", "ERROR");
        (void)Events::postEvent(EVENT_EXIT, -1);
        return;
    }
    (void)KeloService::queueUpgradeRequest(onUpgradeRequestSuccess, nullptr, onUpgradeRequestException, nullptr);
    (void)KeloService::queueBreakTimerConfigRequest(onBreakTimerConfigRequestSuccess, nullptr,
                                                    onBreakTimerConfigRequestException, nullptr);
    std::string url;
    (void)Guide::getWelcomeUrl(url, WelcomeURLCallback);
    if (!firstRun()) {
        (void)Guide::requestMenu();
        (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_MAIN_MENU), -1);
    }
}

std::optional<std::string> SplashScreen::signInFailure()
{
    return failedSignIn();
}

std::string SplashScreen::upgradeMessage(const std::string& text, const std::string& description)
{
    size_t mark = text.find("%s");
    std::string before = text.substr(0, mark);
    std::string after = mark == std::string::npos ? std::string() : text.substr(mark + 2);
    size_t fixed = wideLength(before) + wideLength(after) + 1; // the end mark
    // The sizes are unsigned, so the test keeps the subtraction from wrapping. With a limit of
    // 100, "New: %s!" has 5 + 1 + 1 = 7 fixed, leaving 93 for the description; when nothing is
    // left, the description is dropped.
    size_t room = fixed < messageLimit ? messageLimit - fixed : 0;
    return mark == std::string::npos ? headOf(text, messageLimit - 1) : before + headOf(description, room) + after;
}

void SplashScreen::onUpgradeRequestSuccess(void* data)
{
    // The callback owns the record it is handed; the unique_ptr frees it on every way out, while
    // the exception callbacks delete theirs directly.
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    const UpgradeServiceResponseType* upgrade =
        result && result->response ? result->response->getUpgradeServiceResponse() : nullptr;
    if (!upgrade || !upgrade->getUpgrade())
        return;
    std::string description = upgrade->getDescription() ? upgrade->getDescription() : "";
    unsigned style = plat::MB_TOPMOST | plat::MB_SETFOREGROUND;
    if (upgrade->getForce()) {
        (void)plat::messageBox(nullptr, upgradeMessage(forcedUpgrade, description), "Zorvetta", style | plat::MB_OK);
        // A forced upgrade offers only OK, so the page is opened and the application exits
        // whatever way the box is closed.
        openAndExit(upgrade->getUrl());
        return;
    }
    int answer = plat::messageBox(nullptr, upgradeMessage(optionalUpgrade, description), "Zorvetta",
                                  style | plat::MB_YESNO);
    // Yes exits the application too, through openAndExit; any other answer lets the start go on.
    if (answer == plat::IDYES)
        openAndExit(upgrade->getUrl());
}

void SplashScreen::onUpgradeRequestException(void* data)
{
    delete static_cast<CallbackData*>(data);
}

void SplashScreen::onBreakTimerConfigRequestSuccess(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    const BreakTimerConfigResponseType* timer =
        result && result->response ? result->response->getBreakTimerConfigResponse() : nullptr;
    if (!timer)
        return;
    // The break timer counts in milliseconds, so a warning of 300 from the service is stored as
    // 300000.
    Utils::setBreakTimerWarning(static_cast<long>(timer->getWarning()) * 1000);
    Utils::setBreakTimerShutdown(static_cast<long>(timer->getShutdown()) * 1000);
}

void SplashScreen::onBreakTimerConfigRequestException(void* data)
{
    delete static_cast<CallbackData*>(data);
}

void SplashScreen::WelcomeURLCallback(std::string)
{
    // On later runs onAuth has already posted the switch to the main menu, so nothing is left to
    // do here.
    if (firstRun())
        HelpScreen::handleWelcomeMovie(nullptr);
}

Layout* SplashScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<SplashScreen240x320Layout, SplashScreen240x240Layout, SplashScreen320x240Layout,
                         SplashScreen320x320Layout>(orientation);
}
