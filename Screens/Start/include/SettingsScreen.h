#pragma once

#include "Screen.h"

// The two user settings as check boxes, one per row: open in full-screen mode and keep playing
// in the background. Up and down move between the rows, select or a tap toggles a box, "Done"
// stores both settings at once and goes back, "Cancel" goes back and stores nothing.
class SettingsScreen : public Screen {
public:
    SettingsScreen();

    // Makes the soft keys "Done" and "Cancel".
    bool create() override;
    // Entering discards unsaved changes: both flags are read again.
    void screenSwitch(bool entering, long data) override;

    // background flag = (AllowStreamingInBackground is "1").
    void getRegistryCheckedStates();
    // Saves the full-screen choice and writes both settings from the flags.
    void setRegistryCheckedStates();
    // The "Done" item: stores (when given the screen), then goes back.
    static void onDone(void* data);

    // Whether FullScreenModeByDefault asks for full screen: not empty and not "0". Every reader
    // of the setting asks this.
    static bool fullScreenModeByDefault();
    // The full-screen choice of this run, shared by the library: the stored one until "Done".
    static bool getSavedFullScreen() { return savedFullScreen; }

    int getSelectedRow() const { return selectedRow; }
    void setSelectedRow(int row) { selectedRow = row; }
    int getRowCount() const { return rowCount; }
    void setRowCount(int count) { rowCount = count; }
    bool getFullScreenFlag() const { return fFullScreen; }
    void setFullScreenFlag(bool on) { fFullScreen = on; }
    bool getBackgroundFlag() const { return fBackground; }
    void setBackgroundFlag(bool on) { fBackground = on; }

    static Screen* make() { return new SettingsScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    static bool savedFullScreen;
    int selectedRow = 0;
    int rowCount = 0;
    bool fFullScreen = false;
    bool fBackground = false;
};
