#pragma once

#include "Screen.h"

// Asks for consent before the client uses the carrier's data network. "Continue" stores whether
// the warning is to be shown at start again and goes on to the splash screen; "Exit" ends the
// client and stores nothing.
class DataWarningScreen : public Screen {
public:
    DataWarningScreen();

    // Makes the soft keys "Exit" and "Continue".
    bool create() override;
    // Entering re-reads the stored choice.
    void screenSwitch(bool entering, long data) override;

    // flag = (NoDataWarningAtStartup is "1").
    void getRegistryCheckedStates();
    // NoDataWarningAtStartup = "1" or "0" from the flag.
    void setRegistryCheckedStates();
    // The "Continue" item: stores the choice (when given the screen) and switches to the splash.
    static void onContinue(void* data);

    // The user's choice not to see the warning at start again.
    bool getNoWarning() const { return fNoWarning; }
    void setNoWarning(bool on) { fNoWarning = on; }

    static Screen* make() { return new DataWarningScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    bool fNoWarning = false;
};
