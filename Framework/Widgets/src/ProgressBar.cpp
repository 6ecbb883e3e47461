#include "ProgressBar.h"

#include "Container.h"
#include "Image.h"
#include "WidgetImage.h"

#include <algorithm>

ProgressBar::ProgressBar()
{
    type = CONTROL_PROGRESS_BAR;
}

bool ProgressBar::create()
{
    if (!parent)
        return false;
    bgImage = WidgetImage::create(IMAGE_PROGRESS_BG, "ProgressBg", parent);
    fgImage = WidgetImage::create(IMAGE_PROGRESS_FG, "ProgressFg", parent);
    if (!bgImage || !fgImage)
        return false;
    int barHeight = fgImage->getHeight();
    setDimensions(width, barHeight);
    for (Image* picture : {bgImage, fgImage}) {
        picture->setPosition(relX, relY, false);
        picture->setDimensions(width, barHeight);
    }
    return true;
}

int ProgressBar::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!bgImage || !fgImage)
        return -1;
    bgImage->setDimensions(width, height);
    fgImage->setDimensions(width, height);
    // The background picture may be wider than the bar; it is cut to the bar like the foreground.
    bgImage->setClipPercent(0, 0, 100, 100);
    int back = bgImage->renderControl(hdc, mask);
    int front = fgImage->renderControl(hdc, mask);
    if (back < 0 || front < 0)
        return -1;
    return std::max({back, front, 0});
}

void ProgressBar::setPosition(int newX, int newY, bool)
{
    for (Image* picture : {bgImage, fgImage})
        if (picture)
            picture->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

bool ProgressBar::setPercent(int percent)
{
    // Negative values arrive as "no value" in progress events; they are refused like those above 100.
    if (!fgImage || percent < 0 || percent > 100)
        return false;
    return fgImage->setClipPercent(0, 0, percent, 100);
}
