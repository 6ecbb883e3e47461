#include "ActivityZone.h"

#include "Callback.h"
#include "Container.h"
#include "Events.h"
#include "GuideView.h"
#include "Image.h"
#include "ProgressBar.h"
#include "TextBox.h"
#include "Utils.h"

#include "plat/Messages.h"
#include "plat/Window.h"

#include <string>

ActivityZone* ActivityZone::current = nullptr;

namespace {

// The width of a landscape container: the zone then takes its wide pictures.
constexpr int landscapeWidth = 320;
// Where the channel's logo sits in the zone.
constexpr int iconX = 21;
constexpr int iconY = 3;

} // namespace

ActivityZone::ActivityZone() = default;

ActivityZone::~ActivityZone()
{
    Callback::cancelCallback(onMiniguideTimeout, this);
    if (current == this)
        current = nullptr;
    hOffscreenDC.reset();
    hOffscreenBitmap.reset();
    hDC.reset();
    if (hWnd)
        plat::destroyWindow(hWnd);
}

std::string ActivityZone::childName(const std::string& base) const
{
    size_t blank = name.rfind(' ');
    return blank == std::string::npos ? base : base + name.substr(blank);
}

bool ActivityZone::create()
{
    if (!parent)
        return false;
    const int containerWidth = parent->getWidth();
    const bool wide = containerWidth == landscapeWidth;
    bgImage = Control::createImage(wide ? IMAGE_ACTIVITY_LANDSCAPE : IMAGE_ACTIVITY_PORTRAIT,
                                   childName("ActivityZoneBg"), parent, nullptr);
    bgNoLogoImage = Control::createImage(wide ? IMAGE_ACTIVITY_AREA_NO_LOGO_LANDSCAPE
                                              : IMAGE_ACTIVITY_AREA_NO_LOGO_PORTRAIT,
                                         childName("ActivityZoneBgNoLogo"), parent, nullptr);
    if (!bgImage || !bgNoLogoImage)
        return false;
    setDimensions(bgImage->getWidth(), bgImage->getHeight());
    if (!createChildren(containerWidth))
        return false;
    createWnd();
    hide(false);
    markCurrent();
    // The message box keeps its size whatever the text: a longer text is cut as the box cuts it.
    zoneTextBox = dynamic_cast<TextBox*>(Control::createControl(CONTROL_TEXT_BOX, childName("ActivityZoneTextBox"), 10,
                                                                30, width - 10, 50, parent, nullptr, -1));
    if (!zoneTextBox)
        return false;
    zoneTextBox->setFont("Verdana", 15, 0);
    zoneTextBox->setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    zoneTextBox->setTextColor(255, 255, 255);
    zoneTextBox->useMultipleLines(true);
    zoneTextBox->setScrollable(false, false);
    zoneTextBox->setText(zoneText);
    return true;
}

bool ActivityZone::createChildren(int containerWidth)
{
    const int descriptionWidth = containerWidth == landscapeWidth ? 240 : 160;
    descriptionText = dynamic_cast<TextBox*>(Control::createControl(
        CONTROL_TEXT_BOX, childName("description"), 60, 0, descriptionWidth, 25, parent, nullptr, -1));
    numberText = dynamic_cast<TextBox*>(
        Control::createControl(CONTROL_TEXT_BOX, childName("num"), 0, 0, 16, 26, parent, nullptr, -1));
    progressBar = dynamic_cast<ProgressBar*>(Control::createControl(
        CONTROL_PROGRESS_BAR, childName("progress bar"), 0, 0, width, 0, parent, nullptr, -1));
    if (!descriptionText || !numberText || !progressBar)
        return false;
    for (Image* background : {bgImage, bgNoLogoImage}) {
        background->screen = screen;
        background->setPosition(0, 0, false);
    }
    progressBar->setPosition(0, height - progressBar->getHeight(), false);
    progressBar->setPercent(0);
    descriptionText->setAutoAdjust(true, false);
    descriptionText->setMargins(2, 5, 5, 0);
    numberText->setFont("Verdana", 10, 1);
    numberText->setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    return true;
}

bool ActivityZone::createWnd()
{
    plat::HWND mainWindow = Utils::getMainWindow();
    hWnd = plat::createWindow(plat::WS_EX_TOPMOST, plat::windowClassName(mainWindow), "ActivityZone",
                              plat::WS_CHILD, relX, relY, width, height, mainWindow, Utils::getInstance());
    if (!hWnd)
        return false;
    plat::Surface* surface = plat::windowSurface(hWnd);
    if (surface)
        hDC = std::make_unique<plat::DeviceContext>(*surface);
    plat::setWindowProc(hWnd, activityZoneWndProc);
    return createOffscreen();
}

bool ActivityZone::createOffscreen()
{
    if (hOffscreenDC || !hWnd || !hDC)
        return true;
    std::unique_ptr<plat::DeviceContext> context = plat::DeviceContext::createCompatible(hDC.get());
    std::unique_ptr<plat::Surface> bitmap = plat::DeviceContext::createCompatibleBitmap(width, height);
    if (!context || !bitmap)
        return false;
    context->selectBitmap(bitmap.get());
    context->setBkMode(plat::BkMode::Transparent);
    hOffscreenDC = std::move(context);
    hOffscreenBitmap = std::move(bitmap);
    return true;
}

int ActivityZone::renderSelfWindow()
{
    if (!hOffscreenDC || !bgImage || !bgNoLogoImage)
        return -1;
    plat::DeviceContext* dc = hOffscreenDC.get();
    int result = 0;
    auto draw = [&](Control* control) {
        if (result >= 0 && control)
            result = control->renderControl(dc, 0);
    };
    if (fNoLogoBackground) {
        draw(bgNoLogoImage);
        draw(zoneTextBox);
    } else {
        draw(bgImage);
    }
    fMessageActive = fNoLogoBackground;
    drawChannelIcon(dc);
    draw(descriptionText);
    draw(numberText);
    if (getProgressActive())
        draw(progressBar);
    if (guideView && fMiniguideActive)
        draw(guideView);
    return result < 0 ? -1 : result;
}

void ActivityZone::drawChannelIcon(plat::DeviceContext* dc)
{
    // The logo is the image manager's shared picture, in no container; the mini guide places it
    // too, so it is put back first. A logo without a picture is left out rather than failing the zone.
    if (!channelIcon)
        return;
    channelIcon->setPosition(iconX, iconY, false);
    (void)channelIcon->render(dc, 0);
}

void ActivityZone::paintSelfWindow()
{
    if (hDC && hOffscreenDC && hOffscreenBitmap)
        hDC->bitBlt(0, 0, hOffscreenBitmap->width, hOffscreenBitmap->height, *hOffscreenDC, 0, 0);
}

int ActivityZone::render(plat::DeviceContext*, unsigned long)
{
    int result = renderSelfWindow();
    if (result >= 0)
        paintSelfWindow();
    fActiveWhenDrawn = getActivityZoneActive();
    if (style == ACTIVE_ALWAYS || (style == ACTIVE_AUTO_HIDE && getActivityZoneActive())) {
        fVisible = true;
        hideShow(true);
    } else if (style == ACTIVE_AUTO_HIDE) {
        hide(false);
    }
    return result;
}

void ActivityZone::setPosition(int newX, int newY, bool animated)
{
    Control::setPosition(newX, newY, animated);
    if (hWnd)
        plat::moveWindow(hWnd, newX, newY, width, height, true);
}

void ActivityZone::hideShow(bool showWindow)
{
    if (!hWnd)
        return;
    if (showWindow) {
        plat::showWindow(hWnd, plat::SW_SHOW);
        plat::setWindowPos(hWnd, plat::HWND_TOPMOST, 0, 0, 0, 0, plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    } else {
        plat::showWindow(hWnd, plat::SW_HIDE);
    }
}

void ActivityZone::show()
{
    fVisible = true;
    hideShow(true);
}

void ActivityZone::hide(bool makeInvisible)
{
    progress = 0;
    if (progressBar)
        progressBar->setPercent(0);
    setMiniguideActive(false);
    fActiveWhenDrawn = false;
    if (makeInvisible)
        fVisible = false;
    hideShow(false);
}

void ActivityZone::setProgress(int percent)
{
    if (percent < 0)
        return;
    progress = percent;
    if (progressBar)
        progressBar->setPercent(percent);
}

void ActivityZone::setMiniguideActive(bool active)
{
    if (!guideView)
        return;
    fMiniguideActive = active;
    if (active) {
        lastActivityTime = checkedActivityTime = Utils::getTime();
        Callback::cancelCallback(onMiniguideTimeout, this);
        Callback::addCallback(onMiniguideTimeout, this, static_cast<unsigned>(miniguideTimeout));
    }
    guideView->setVisibility(active);
}

void ActivityZone::onMiniguideTimeout(void* data)
{
    auto* zone = static_cast<ActivityZone*>(data);
    if (!zone)
        return;
    const long now = Utils::getTime();
    if (zone->lastActivityTime == zone->checkedActivityTime || now - zone->lastActivityTime >= zone->miniguideTimeout) {
        zone->setMiniguideActive(false);
        Events::postEvent(EVENT_RENDER);
        return;
    }
    Callback::addCallback(onMiniguideTimeout, zone,
                          static_cast<unsigned>(zone->miniguideTimeout + zone->lastActivityTime - now));
    zone->checkedActivityTime = zone->lastActivityTime;
}

long ActivityZone::setActivityTime()
{
    lastActivityTime = Utils::getTime();
    return lastActivityTime;
}

void ActivityZone::setChannelIcon(Image* icon)
{
    channelIcon = icon;
    if (icon)
        icon->setPosition(iconX, iconY, false);
}

void ActivityZone::setChannelNum(int number)
{
    if (numberText)
        numberText->setText(number < 0 ? std::string() : std::to_string(number));
}

void ActivityZone::setChannelDesc(const std::string& description)
{
    if (descriptionText)
        descriptionText->setText(description);
}

void ActivityZone::setChannelDescOffset(int descriptionX)
{
    if (descriptionText)
        descriptionText->setPosition(descriptionX, 0, false);
}

void ActivityZone::setZoneText(const std::string& text)
{
    zoneText = text;
    if (zoneTextBox)
        zoneTextBox->setText(text);
}

void ActivityZone::setCurrentChannelActive()
{
    if (guideView)
        guideView->highlightCurrentChannel();
}

void ActivityZone::markCurrent()
{
    current = this;
}

void ActivityZone::renderOffscreen()
{
    if (hWnd && hOffscreenDC)
        paintSelfWindow();
}

plat::LRESULT ActivityZone::activityZoneWndProc(plat::HWND window, unsigned message, plat::WPARAM,
                                                plat::LPARAM lParam)
{
    if (message == plat::WM_PAINT) {
        if (current)
            current->renderOffscreen();
        plat::validateWindow(window);
    } else if (message == plat::WM_LBUTTONDOWN) {
        const auto point = static_cast<uintptr_t>(lParam);
        Events::postEvent(EVENT_TAP, static_cast<intptr_t>(point & 0xFFFF), static_cast<intptr_t>((point >> 16) & 0xFFFF),
                          TAP_SOURCE_ZONE);
    }
    return 0;
}
