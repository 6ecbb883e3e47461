#include "CylonProgressBar.h"

#include "Container.h"
#include "Image.h"
#include "MoveAnimation.h"
#include "WidgetImage.h"

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned passDuration = 1000;
constexpr unsigned firstPassFps = 8;
constexpr unsigned laterPassFps = 10;

} // namespace

CylonProgressBar::CylonProgressBar()
{
    type = CONTROL_CYLON_PROGRESS_BAR;
}

void CylonProgressBar::computeEnds(int barX)
{
    leftStartX = barX + width / 2 - leftImage->getWidth();
    rightStartX = barX + width / 2;
    leftEndX = barX;
    rightEndX = barX + width - rightImage->getWidth();
}

bool CylonProgressBar::create()
{
    if (!parent)
        return false;
    leftImage = WidgetImage::create(IMAGE_CYLON_LEFT, "CylonLeft", parent);
    rightImage = WidgetImage::create(IMAGE_CYLON_RIGHT, "CylonRight", parent);
    bgImage = WidgetImage::create(IMAGE_CYLON_BG, "CylonBg", parent);
    if (!leftImage || !rightImage || !bgImage)
        return false;
    bgImage->setPosition(relX, relY, false);
    // The background picture may be wider than the bar; it is cut to the bar.
    bgImage->setDimensions(width, bgImage->getHeight());
    bgImage->setClipPercent(0, 0, 100, 100);
    computeEnds(relX);
    auto left = std::make_unique<MoveAnimation>(leftImage, leftStartX, relY, leftEndX, relY, passDuration,
                                                firstPassFps, 0);
    auto right = std::make_unique<MoveAnimation>(rightImage, rightStartX, relY, rightEndX, relY, passDuration,
                                                 firstPassFps, 0);
    if (!leftImage->addAnimation(left.get()))
        return false;
    leftAnimation = left.release();
    if (!rightImage->addAnimation(right.get()))
        return false;
    rightAnimation = right.release();
    start();
    return true;
}

void CylonProgressBar::restart(int barY, unsigned fps)
{
    leftAnimation->stop();
    rightAnimation->stop();
    leftAnimation->reset(leftStartX, barY, leftEndX, barY, passDuration, fps, 0);
    rightAnimation->reset(rightStartX, barY, rightEndX, barY, passDuration, fps, 0);
    start();
}

int CylonProgressBar::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!bgImage || !leftAnimation || !rightAnimation)
        return -1;
    bgImage->renderControl(hdc, mask);
    int left = leftImage->renderControl(hdc, mask);
    int right = rightImage->renderControl(hdc, mask);
    if (left < 0 || right < 0)
        return -1;
    if (left > 0 && right > 0)
        return std::min(left, right);
    restart(relY, laterPassFps);
    return 1;
}

void CylonProgressBar::setPosition(int newX, int newY, bool)
{
    if (bgImage && leftAnimation && rightAnimation && (newX != bgImage->getRelX() || newY != bgImage->getRelY())) {
        computeEnds(newX);
        restart(newY, laterPassFps);
        bgImage->setPosition(newX, newY, false);
    }
    if (newX != relX || newY != relY)
        Control::setPosition(newX, newY, false);
}

void CylonProgressBar::start()
{
    for (Image* piece : {leftImage, rightImage})
        if (piece)
            piece->queueAnimation(ANIMATION_MOVE);
}

void CylonProgressBar::stop()
{
    for (MoveAnimation* animation : {leftAnimation, rightAnimation})
        if (animation)
            animation->stop();
}
