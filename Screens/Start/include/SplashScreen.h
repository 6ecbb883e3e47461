#pragma once

#include "Screen.h"

#include <optional>
#include <string>

struct AuthInfo;

// The start picture with a running progress bar while the subscriber is signed in. A sign-in
// that succeeds asks whether an upgrade is due and how long the break timer runs, then goes on:
// to the main menu, or on the first run to the welcome clip once its address is known. A
// sign-in that fails shows its error and ends the client.
class SplashScreen : public Screen {
public:
    // The longest upgrade question, in wide characters with the end mark, as the phone's buffer held it.
    static constexpr size_t messageLimit = 1024;

    SplashScreen();

    // Makes the soft key "Exit" and starts the sign-in; false when it cannot start.
    bool create() override;

    // The sign-in outcome; data is the screen.
    static void onAuth(AuthInfo* info, void* data);
    static void onUpgradeRequestSuccess(void* data);
    static void onUpgradeRequestException(void* data);
    static void onBreakTimerConfigRequestSuccess(void* data);
    static void onBreakTimerConfigRequestException(void* data);
    // The welcome clip's address has arrived: on the first run it plays.
    static void WelcomeURLCallback(std::string url);

    // The upgrade question: the text with the description in place of %s, the description cut
    // (never inside a character) so that the whole stays within messageLimit.
    static std::string upgradeMessage(const std::string& text, const std::string& description);

    // The error text of this process's last sign-in, when it failed and so ended the client;
    // nothing while no sign-in has failed since the screen was last made.
    static std::optional<std::string> signInFailure();

    static Screen* make() { return new SplashScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;
};
