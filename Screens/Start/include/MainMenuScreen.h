#pragma once

#include "Screen.h"

#include <vector>

class ListBox;
struct Bookmark;

// The home screen: the guide's main-menu bookmarks in a list of three visible rows; choosing one
// opens the guide at that bookmark. "Options" leads to the subscriptions, settings and help
// screens and to exit.
class MainMenuScreen : public Screen {
public:
    MainMenuScreen();
    ~MainMenuScreen() override;

    // Takes the bookmarks the guide knows already, asks for the root line-up, makes the soft keys.
    bool create() override;
    // Entering logs the screen as shown.
    void screenSwitch(bool entering, long data) override;

    // The guide's callback when bookmarks arrive: kept, shown at the next render.
    static void OnGetMenuItems(std::vector<Bookmark*>* items);
    // Fills the list box from the kept bookmarks, one guide-jump row each, logging each as shown.
    static void populateMainMenuListBox(ListBox* listBox);

    int getHighlightIndex() const { return highlightIndex; }
    void setHighlightIndex(int index) { highlightIndex = index; }
    bool needsRefill() const { return fRefill; }
    bool hasItems() const { return fHasItems; }

    static Screen* make() { return new MainMenuScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;

    static MainMenuScreen* instance; // the first one made: the guide's callback fills it
    std::vector<Bookmark*>* bookmarks = nullptr; // the guide's; not owned
    bool fHasItems = false;
    bool fRefill = false;
    int highlightIndex = 0;
};
