#pragma once

#include "Control.h"
#include "MenuItemType.h"
#include "plat/Types.h"

#include <memory>
#include <string>
#include <vector>

// The two soft keys at the bottom of the display, shown as the platform's menu bar. A key with two or
// more items opens a pop-up menu; a key with one item (or none) is a plain button. Key 0 is
// the left key, key 1 the right one. It draws nothing itself.
class Softkey : public Control {
public:
    // Menu-bar templates, by how many items each key has.
    static constexpr int templateBothMenus = 300;
    static constexpr int templateLeftPlain = 301;
    static constexpr int templateRightPlain = 302;
    static constexpr int templateBothPlain = 303;
    // Command ids of the bar's buttons and items.
    static constexpr int leftButton = 507;
    static constexpr int rightButton = 508;
    static constexpr int leftMenuButton = 509;
    static constexpr int rightMenuButton = 500;
    static constexpr int firstLeftItem = 510;
    static constexpr int firstRightItem = 530;
    // The left key's ids stop below the right key's.
    static constexpr int maxLeftItems = firstRightItem - firstLeftItem;

    Softkey();
    ~Softkey() override;

    // Appends an item to the right key (key non-zero) or the left key. Nothing is shown until
    // showMenu. False, with nothing added, when the left key is full.
    bool addMenuItem(const std::string& label, unsigned flags, int key, unsigned event,
                     void (*callback)(void*), void* data);
    // Builds and shows the menu bar with these key labels; false when it cannot be made.
    bool showMenu(std::string leftLabel, std::string rightLabel);
    // Deletes every item of both keys; the bar stays until the next showMenu.
    void resetMenu();
    // Shows new text (and flags) for the item added with that label, keeping its command; the
    // item keeps its label, so later calls find it by the same label.
    void modifyMenuItem(const std::string& label, const std::string& newText, unsigned flags);
    // Runs the item of that command; false when there is none, it asks for nothing, or its
    // callback or event could not be scheduled.
    bool handleItemSelected(int commandId);
    // The label the item was added with; empty when no item has that command.
    std::string getMenuItemLabel(int commandId);
    void hideShowSoftkey(int showCommand);

    const std::vector<std::unique_ptr<MenuItemType>>& getLeftItems() const { return leftItems; }
    const std::vector<std::unique_ptr<MenuItemType>>& getRightItems() const { return rightItems; }
    // The bar window, null before the first showMenu or when it could not be made.
    plat::HWND getMenuBar() const { return hWnd; }
    // The template of the bar shown last; 0 before the first showMenu.
    int getTemplate() const { return templateShown; }

    // Makes the process-wide blank bar (hidden); false when it exists.
    static bool init();
    // Shows or hides the blank bar, making it first when needed.
    static void hideShowBlankMenuBar(int showCommand);
    static void cleanup();
    static Softkey* getBlankMenuBar();
    // A menu callback that shows an alert; no screen uses it.
    static void testCallback(void* data);

private:
    bool createCommandBar(unsigned templateId);
    void setupMenuItems(int templateId);
    void setSoftKeyLabel(const std::string& label, int key, int templateId);
    MenuItemType* getMenuItem(int commandId, int& right);
    MenuItemType* getMenuItem(const std::string& label, int& right);
    static unsigned translateFlags(unsigned flags);
    static bool modifyMenu(plat::HMENU menu, unsigned position, unsigned flags, unsigned id,
                           const std::string& text);
    bool handleItemFeedback(int commandId, MenuItemType* item);

    plat::HWND hWnd = nullptr;
    std::vector<std::unique_ptr<MenuItemType>> leftItems;
    std::vector<std::unique_ptr<MenuItemType>> rightItems;
    int leftCount = 0;
    int rightCount = 0;
    int templateShown = 0;
};
