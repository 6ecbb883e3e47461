/*
 * Shows part of a child control by keeping a pixel offset for each axis. render() places the child
 * at this control's position minus the offsets, while the moving methods hold each offset between
 * 0 and the amount by which the child exceeds the window. That limit is worked out when an offset
 * changes, not when the child is drawn.
 */
#include "Scrollable.h"

#include <algorithm>

Scrollable::Scrollable()
{
    type = CONTROL_SCROLLABLE;
}

bool Scrollable::create()
{
    setClipPercent(0, 0, 100, 100);
    return true;
}

int Scrollable::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!control)
        return 0;
    // Done on every render, so a scroll or a move of this control needs no word to the child. With
    // relY 50 and vPosition 30 the child sits at 20.
    control->setPosition(relX - hPosition, relY - vPosition, false);
    control->disableClip();
    int result = control->renderControl(hdc, mask);
    control->enableClip();
    return result;
}

void Scrollable::setStepCount(int) {}

bool Scrollable::isTop()
{
    return true;
}

bool Scrollable::isBottom()
{
    return false;
}

bool Scrollable::isInScrollBarBounds(int, int)
{
    return false;
}

bool Scrollable::setControl(Control* child)
{
    if (!child)
        return false;
    control = child;
    return true;
}

int Scrollable::getMaxVPosition() const
{
    // A child 300 high in a window of 100 can move by 200; one that fits gives 0 and stays put.
    return control ? std::max(0, control->getHeight() - height) : 0;
}

int Scrollable::getMaxHPosition() const
{
    return control ? std::max(0, control->getWidth() - width) : 0;
}

void Scrollable::up()
{
    if (fVScroll)
        vPosition = std::max(0, vPosition - vStep);
}

void Scrollable::down()
{
    if (control && fVScroll)
        vPosition = std::min(getMaxVPosition(), vPosition + vStep);
}

void Scrollable::left()
{
    if (fHScroll)
        hPosition = std::max(0, hPosition - hStep);
}

void Scrollable::right()
{
    if (control && fHScroll)
        hPosition = std::min(getMaxHPosition(), hPosition + hStep);
}

bool Scrollable::setVPosition(int position)
{
    if (!control)
        return false;
    vPosition = std::clamp(position, 0, getMaxVPosition());
    return true;
}

bool Scrollable::setHPosition(int position)
{
    if (!control)
        return false;
    hPosition = std::clamp(position, 0, getMaxHPosition());
    return true;
}

bool Scrollable::setVPositionByPercent(float percent)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!control || !(percent >= 0.0f && percent <= 100.0f))
        return false;
    return setVPosition(static_cast<int>(percent * 0.01f * static_cast<float>(getMaxVPosition())));
}

bool Scrollable::setHPositionByPercent(float percent)
{
    if (!control || !(percent >= 0.0f && percent <= 100.0f))
        return false;
    return setHPosition(static_cast<int>(percent * 0.01f * static_cast<float>(getMaxHPosition())));
}

bool Scrollable::setVStep(int pixels)
{
    vStep = pixels;
    return true;
}

bool Scrollable::setHStep(int pixels)
{
    hStep = pixels;
    return true;
}
