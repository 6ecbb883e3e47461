#include "Control.h"

#include "ActivityZone.h"
#include "Button.h"
#include "CheckBox.h"
#include "Container.h"
#include "CylonProgressBar.h"
#include "EventHandler.h"
#include "GuideView.h"
#include "Image.h"
#include "ImageManager.h"
#include "InputBox.h"
#include "KeloService.h"
#include "ListBox.h"
#include "ProgressBar.h"
#include "Screen.h"
#include "ScrollListBox.h"
#include "ScrollText.h"
#include "Scrollable.h"
#include "Softkey.h"
#include "TextBox.h"
#include "TextButton.h"

#include <memory>

namespace {

template <class T>
Control* make()
{
    return new T();
}

struct Constructor {
    ControlType type;
    Control* (*make)();
};

// One row per control type that has a class; a type without a row cannot be made here
// (screens, layouts and the player are made by their own owners). The service client is made
// on its creation thread, outside any container.
constexpr Constructor constructors[] = {
    {CONTROL_BASE, make<Control>},
    {CONTROL_CONTAINER, make<Container>},
    {CONTROL_PROGRESS_BAR, make<ProgressBar>},
    {CONTROL_BUTTON, make<Button>},
    {CONTROL_LIST_BOX, make<ListBox>},
    {CONTROL_TEXT_BOX, make<TextBox>},
    {CONTROL_SCROLLABLE, make<Scrollable>},
    {CONTROL_SOFTKEY, make<Softkey>},
    {CONTROL_CYLON_PROGRESS_BAR, make<CylonProgressBar>},
    {CONTROL_CHECK_BOX, make<CheckBox>},
    {CONTROL_SCROLL_TEXT, make<ScrollText>},
    {CONTROL_TEXT_BUTTON, make<TextButton>},
    {CONTROL_INPUT_BOX, make<InputBox>},
    {CONTROL_ACTIVITY_ZONE, make<ActivityZone>},
    {CONTROL_SCROLL_LIST_BOX, make<ScrollListBox>},
    {CONTROL_GUIDE_VIEW, make<GuideView>},
    {CONTROL_KELO_SERVICE, make<KeloService>},
};

Control* construct(ControlType type)
{
    for (const Constructor& row : constructors)
        if (row.type == type)
            return row.make();
    return nullptr;
}

} // namespace

Control* Control::createControl(ControlType type, const std::string& name, int x, int y, int width,
                                int height, Container* container, EventHandler* handler, int tabIndex)
{
    std::unique_ptr<EventHandler> pending(handler);
    std::unique_ptr<Control> made(construct(type));
    if (!made)
        return nullptr;
    made->name = name;
    Control* control = made.get();
    if (container) {
        if (!container->addControl(control))
            return nullptr; // not in the table: nobody else owns it
        made.release();     // the container's name table owns it from here
    }
    control->setDimensions(width, height);
    control->setPosition(x, y, false);
    if (!control->fCreated) {
        if (!control->create())
            return nullptr;
        control->fCreated = true;
    }
    if (pending) {
        pending->control = control;
        control->setEventHandler(pending.release());
    }
    if (tabIndex >= 0 && control->screen && !control->screen->addControlToTabOrder(control, tabIndex))
        return nullptr;
    made.release(); // without a container the caller owns it
    return control;
}

Image* Control::createImage(ImageType imageType, const std::string& name, Container* container,
                            EventHandler* handler)
{
    std::unique_ptr<EventHandler> pending(handler);
    if (!container)
        return nullptr;
    std::unique_ptr<Image> image(ImageManager::getImage(imageType));
    if (!image)
        return nullptr;
    image->name = name;
    if (!container->addControl(image.get()))
        return nullptr;
    Image* made = image.release();
    if (pending) {
        pending->control = made;
        made->setEventHandler(pending.release());
    }
    return made;
}
