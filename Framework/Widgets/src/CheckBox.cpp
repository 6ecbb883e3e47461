#include "CheckBox.h"

#include "Font.h"
#include "Image.h"
#include "TextPen.h"
#include "WidgetFocus.h"
#include "WidgetImage.h"
#include "WidgetPainter.h"

namespace {

constexpr unsigned labelFormat = plat::DT_NOPREFIX | plat::DT_NOCLIP | plat::DT_WORDBREAK;

} // namespace

CheckBox::CheckBox()
{
    type = CONTROL_CHECK_BOX;
}

Image* CheckBox::getImage(CheckBoxState which) const
{
    return which == CHECKBOX_UNCHECKED || which == CHECKBOX_CHECKED ? stateImages[which] : nullptr;
}

Image* CheckBox::currentImage() const
{
    return getImage(state);
}

int CheckBox::pictureWidth() const
{
    Image* picture = currentImage();
    return picture ? picture->getWidth() : 0;
}

bool CheckBox::setState(CheckBoxState newState)
{
    state = newState;
    return true;
}

bool CheckBox::setImage(CheckBoxState which, ImageType imageType)
{
    if (which != CHECKBOX_UNCHECKED && which != CHECKBOX_CHECKED)
        return false;
    Image* made = WidgetImage::create(imageType, "CheckBoxUnchecked", parent);
    if (!made)
        return false;
    made->screen = screen;
    made->setPosition(relX, relY + (height - made->getHeight()) / 2, false);
    stateImages[which] = made;
    return true;
}

void CheckBox::setPosition(int newX, int newY, bool)
{
    for (Image* picture : stateImages)
        if (picture)
            picture->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

bool CheckBox::setText(const std::string& newText)
{
    text = newText;
    return true;
}

bool CheckBox::setFont(const std::string& face, int height, int flags)
{
    return font.set(face, height, flags);
}

bool CheckBox::setColor(uint8_t red, uint8_t green, uint8_t blue)
{
    textColor = plat::rgb(red, green, blue);
    return true;
}

bool CheckBox::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    return true;
}

int CheckBox::textHeight(plat::DeviceContext* hdc)
{
    int left = x + textOffset + pictureWidth();
    return font.height(hdc, text, {left, y, x + textOffset + width, y + height}, labelFormat);
}

void CheckBox::focusText(plat::DeviceContext* hdc, plat::Rect rect)
{
    if (hdc)
        WidgetPainter::outline(*hdc, rect, textColor);
}

int CheckBox::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!screen)
        return -1;
    if (!fVisible)
        return 0;
    if (Image* picture = currentImage()) {
        picture->setPosition(relX, relY + (height - picture->getHeight()) / 2, false);
        picture->renderControl(hdc, mask);
    }
    Font* current = font.get();
    if (!hdc || !current)
        return -1;
    int labelHeight = textHeight(hdc);
    TextPen pen(*hdc, *current, textColor);
    int top = y + (height - labelHeight) / 2;
    plat::Rect area{x + textOffset + pictureWidth(), top, x + textOffset + width, top + labelHeight};
    background.fill(*hdc, area);
    hdc->drawText(text, area, labelFormat);
    if (WidgetFocus::has(*this))
        focusText(hdc, {area.left - 2, area.top, area.right + 2, area.bottom});
    return 0;
}
