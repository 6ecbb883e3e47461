#include "Softkey.h"

#include "Callback.h"
#include "Events.h"
#include "Utils.h"
#include "plat/Menu.h"
#include "plat/MenuBar.h"
#include "plat/Window.h"

#include <algorithm>

namespace {

constexpr unsigned callbackDelayMs = 50;

std::unique_ptr<Softkey>& blankMenuBar()
{
    static std::unique_ptr<Softkey> blank;
    return blank;
}

bool hasLeftMenu(int templateId)
{
    return templateId == Softkey::templateBothMenus || templateId == Softkey::templateRightPlain;
}

bool hasRightMenu(int templateId)
{
    return templateId == Softkey::templateBothMenus || templateId == Softkey::templateLeftPlain;
}

int chooseTemplate(int leftCount, int rightCount)
{
    bool leftMenu = leftCount >= 2;
    bool rightMenu = rightCount >= 2;
    if (leftMenu)
        return rightMenu ? Softkey::templateBothMenus : Softkey::templateRightPlain;
    return rightMenu ? Softkey::templateLeftPlain : Softkey::templateBothPlain;
}

} // namespace

Softkey::Softkey()
{
    leftItems.reserve(10);
    rightItems.reserve(10);
}

Softkey::~Softkey()
{
    if (hWnd)
        plat::destroyWindow(hWnd);
}

bool Softkey::addMenuItem(const std::string& label, unsigned flags, int key, unsigned event,
                          void (*callback)(void*), void* data)
{
    bool right = key != 0;
    if (!right && leftCount >= maxLeftItems)
        return false;
    auto item = std::make_unique<MenuItemType>();
    item->label = label;
    item->index = right ? rightCount++ : leftCount++;
    item->commandId = (right ? firstRightItem : firstLeftItem) + item->index;
    item->flags = flags;
    item->event = static_cast<int>(event);
    item->callback = callback;
    item->data = data;
    (right ? rightItems : leftItems).push_back(std::move(item));
    return true;
}

bool Softkey::showMenu(std::string leftLabel, std::string rightLabel)
{
    if (leftCount == 0)
        leftLabel.clear();
    else if (rightCount == 0)
        rightLabel.clear();
    int templateId = chooseTemplate(leftCount, rightCount);
    templateShown = 0;
    if (!createCommandBar(static_cast<unsigned>(templateId)))
        return false;
    templateShown = templateId;
    setupMenuItems(templateId);
    setSoftKeyLabel(leftLabel, 0, templateId);
    setSoftKeyLabel(rightLabel, 1, templateId);
    return true;
}

void Softkey::resetMenu()
{
    leftItems.clear();
    rightItems.clear();
    leftCount = 0;
    rightCount = 0;
}

bool Softkey::createCommandBar(unsigned templateId)
{
    if (hWnd)
        plat::destroyWindow(hWnd);
    hWnd = plat::createMenuBar(Utils::getMainWindow(), Utils::getInstance(), static_cast<int>(templateId),
                               plat::SHCMBF_HIDESIPBUTTON);
    return hWnd != nullptr;
}

void Softkey::setupMenuItems(int templateId)
{
    auto fill = [this](int button, const std::vector<std::unique_ptr<MenuItemType>>& items) {
        plat::HMENU menu = plat::menuBarSubMenu(hWnd, static_cast<unsigned>(button));
        if (!menu)
            return;
        plat::deleteMenu(menu, 0, plat::MF_BYPOSITION); // the template's placeholder entry
        for (const auto& item : items)
            plat::insertMenu(menu, static_cast<unsigned>(item->index),
                             translateFlags(item->flags) | plat::MF_BYPOSITION,
                             static_cast<uintptr_t>(item->commandId), item->label);
    };
    if (hasLeftMenu(templateId))
        fill(leftMenuButton, leftItems);
    if (hasRightMenu(templateId))
        fill(rightMenuButton, rightItems);
}

void Softkey::setSoftKeyLabel(const std::string& label, int key, int templateId)
{
    int button = key == 0 ? (hasLeftMenu(templateId) ? leftMenuButton : leftButton)
                          : (hasRightMenu(templateId) ? rightMenuButton : rightButton);
    plat::setMenuBarButtonText(hWnd, static_cast<unsigned>(button), label);
}

void Softkey::modifyMenuItem(const std::string& label, const std::string& newText, unsigned flags)
{
    int right = 0;
    MenuItemType* item = getMenuItem(label, right);
    if (!item || !hWnd)
        return;
    plat::HMENU menu = plat::menuBarSubMenu(hWnd, right ? rightMenuButton : leftMenuButton);
    if (menu)
        modifyMenu(menu, static_cast<unsigned>(item->index), translateFlags(flags),
                   static_cast<unsigned>(item->commandId), newText);
}

bool Softkey::modifyMenu(plat::HMENU menu, unsigned position, unsigned flags, unsigned id,
                         const std::string& text)
{
    if (!plat::deleteMenu(menu, position, plat::MF_BYPOSITION))
        return false;
    return plat::insertMenu(menu, position, flags | plat::MF_BYPOSITION, id, text);
}

unsigned Softkey::translateFlags(unsigned flags)
{
    unsigned menuFlags = plat::MF_STRING;
    if (flags & MenuItemType::grayed)
        menuFlags |= plat::MF_GRAYED;
    if (flags & MenuItemType::checked)
        menuFlags |= plat::MF_CHECKED;
    if (flags & MenuItemType::separator)
        menuFlags |= plat::MF_SEPARATOR;
    return menuFlags;
}

MenuItemType* Softkey::getMenuItem(int commandId, int& right)
{
    right = 0;
    if (commandId == leftButton && leftCount == 1)
        return leftItems.front().get();
    if (commandId == rightButton && rightCount == 1) {
        right = 1;
        return rightItems.front().get();
    }
    for (const auto& item : leftItems)
        if (firstLeftItem + item->index == commandId)
            return item.get();
    for (const auto& item : rightItems)
        if (firstRightItem + item->index == commandId) {
            right = 1;
            return item.get();
        }
    return nullptr;
}

MenuItemType* Softkey::getMenuItem(const std::string& label, int& right)
{
    right = 0;
    for (const auto& item : leftItems)
        if (item->label == label)
            return item.get();
    for (const auto& item : rightItems)
        if (item->label == label) {
            right = 1;
            return item.get();
        }
    return nullptr;
}

bool Softkey::handleItemSelected(int commandId)
{
    int right = 0;
    MenuItemType* item = getMenuItem(commandId, right);
    return item && handleItemFeedback(commandId, item);
}

bool Softkey::handleItemFeedback(int, MenuItemType* item)
{
    if (item->flags & MenuItemType::runsCallback)
        return Callback::addCallback(item->callback, item->data, callbackDelayMs);
    if (item->flags & MenuItemType::postsEvent) {
        Event event(static_cast<KeloEvent>(item->event));
        event.addParam(reinterpret_cast<intptr_t>(item->data));
        return Events::postEvent(&event);
    }
    return false;
}

std::string Softkey::getMenuItemLabel(int commandId)
{
    int right = 0;
    MenuItemType* item = getMenuItem(commandId, right);
    return item ? item->label : std::string();
}

void Softkey::hideShowSoftkey(int showCommand)
{
    if (hWnd)
        plat::showWindow(hWnd, showCommand);
}

bool Softkey::init()
{
    auto& blank = blankMenuBar();
    if (blank)
        return false;
    blank = std::make_unique<Softkey>();
    blank->showMenu("", "");
    blank->hideShowSoftkey(plat::SW_HIDE);
    return true;
}

void Softkey::hideShowBlankMenuBar(int showCommand)
{
    if (!blankMenuBar())
        init();
    blankMenuBar()->hideShowSoftkey(showCommand);
}

void Softkey::cleanup()
{
    blankMenuBar().reset();
}

Softkey* Softkey::getBlankMenuBar()
{
    return blankMenuBar().get();
}

void Softkey::testCallback(void*)
{
    Utils::KeloAlert("Some key w/ callback is pressed", "Hey!", "ERROR");
}
