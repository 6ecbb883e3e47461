#include "Control.h"

#include "Animation.h"
#include "Container.h"
#include "EventHandler.h"
#include "GlobalEventRegistry.h"
#include "Screen.h"
#include "Utils.h"

#include <algorithm>

Control::Control() : Control(0, 0) {}

Control::Control(int width, int height)
    : createdTime(Utils::getTime()), updatedTime(createdTime), width(width), height(height)
{
}

Control::~Control()
{
    if (fGlobal)
        GlobalEventRegistry::unregisterEvents(this);
}

bool Control::create()
{
    return true;
}

int Control::render(plat::DeviceContext*, unsigned long)
{
    return 0;
}

bool Control::handleEvent(Event* event)
{
    return event && handler && handler->handleEvent(event);
}

void Control::setPosition(int newX, int newY, bool)
{
    relX = newX;
    relY = newY;
    fDirty = true;
    updatePosition();
}

void Control::setDimensions(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    fDirty = true;
}

void Control::updatePosition()
{
    int newX = parent ? parent->getX() + relX : relX;
    int newY = parent ? parent->getY() + relY : relY;
    if (newX != x || newY != y)
        fDirty = true;
    x = newX;
    y = newY;
}

bool Control::isInBounds(int px, int py) const
{
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

Control* Control::getScreen()
{
    for (Control* control = this; control; control = control->parent)
        if (control->type == CONTROL_SCREEN)
            return control;
    return nullptr;
}

bool Control::setEventHandler(EventHandler* newHandler)
{
    handler.reset(newHandler);
    if (handler)
        handler->registerEvents();
    return true;
}

bool Control::addAnimation(Animation* animation)
{
    if (!animation)
        return false;
    if (!animations)
        animations = std::make_unique<std::array<std::unique_ptr<Animation>, maxAnimations>>();
    auto free = std::find(animations->begin(), animations->end(), nullptr);
    if (free == animations->end())
        return false;
    free->reset(animation);
    return true;
}

Animation* Control::findAnimation(AnimationType animationType) const
{
    if (!animations)
        return nullptr;
    for (const auto& animation : *animations)
        if (animation && animation->type == animationType)
            return animation.get();
    return nullptr;
}

bool Control::queueAnimation(AnimationType animationType)
{
    Utils::setAnimation(animationType, queuedAnimations);
    return true;
}

bool Control::setClip(int left, int top, int clipW, int clipH)
{
    clipX = left;
    clipY = top;
    clipWidth = clipW;
    clipHeight = clipH;
    fClip = true;
    fDirty = true;
    return true;
}

bool Control::setClipPercent(int left, int top, int clipW, int clipH)
{
    if (left > 100 || top > 100 || clipW > 100 || clipH > 100)
        return false;
    auto part = [](int size, int percent) {
        return static_cast<int>(static_cast<float>(size) * static_cast<float>(percent) / 100.0f);
    };
    return setClip(part(width, left), part(height, top), part(width, clipW), part(height, clipH));
}

int Control::renderAnimations(unsigned long mask)
{
    if (!animations)
        return 0;
    unsigned long queued = queuedAnimations;
    queuedAnimations = 0;
    int longest = 0;
    for (const auto& animation : *animations) {
        if (!animation)
            continue;
        int delay = animation->doRender(mask | queued);
        if (delay < 0)
            return -1;
        longest = std::max(longest, delay);
    }
    return longest;
}

bool Control::applyClip(plat::DeviceContext* hdc)
{
    if (!fClip || !fClipEnabled)
        return true;
    savedClipBox = hdc->clipRect();
    if (!fClipRgn || fDirty) {
        hClipRgn = {x + clipX, y + clipY, x + clipX + clipWidth, y + clipY + clipHeight};
        fClipRgn = true;
    }
    hdc->selectClipRect(hClipRgn);
    return true;
}

bool Control::restoreClip(plat::DeviceContext* hdc)
{
    if (!fClip || !fClipEnabled)
        return true;
    if (savedClipBox)
        hdc->selectClipRect(*savedClipBox);
    else
        hdc->clearClip();
    return true;
}

int Control::renderControl(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!hdc)
        return -1;
    if (!fVisible)
        return 0;
    updatePosition();
    int animationDelay = renderAnimations(mask);
    if (animationDelay < 0)
        return -1;
    if (type == CONTROL_SCREEN)
        screen = static_cast<Screen*>(this);
    if (!screen)
        return -1;
    unsigned z = screen->getNextZ();
    if (z != zOrder)
        screen->sortRegistry();
    zOrder = z;
    if (!applyClip(hdc))
        return -1;
    int own = render(hdc, mask);
    if (!restoreClip(hdc))
        return -1;
    fDirty = false;
    return std::max(animationDelay, own);
}
