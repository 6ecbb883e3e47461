#pragma once

#include "Screen.h"

#include <string>

// A scrolling help text composed once for this device, and a button that plays the welcome
// clip. The same welcome-clip operation starts the clip on the first run.
class HelpScreen : public Screen {
public:
    HelpScreen();

    // Makes the soft keys ("Done", and "Options" with its four items) and composes the help text.
    bool create() override;

    // The paragraphs for this device: the guide's use, full screen (only where video can fill
    // the screen), volume, the release id and the customer id.
    void composeHelpText();
    static std::string composeHelpText(const std::string& deviceName, bool fullScreen, const std::string& releaseId,
                                       const std::string& customerId);
    std::string getHelpText() const { return helpText; }

    // Switches to the streaming screen with the welcome clip (its address, empty while the guide
    // does not know it yet); the streaming screen takes the channel record over. The argument is
    // not used.
    static void handleWelcomeMovie(void* unused);

    static Screen* make() { return new HelpScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    std::string helpText;
};
