/*
 * Draws a button's text over either a picture or a plain fill. With pictures for both focus
 * states, the one that matches the focus is shown. Otherwise, with the background on, the whole
 * button is filled with a frame colour and drawText() fills the area inside the margins, so the
 * margins appear as a border. The picture step runs before the text, both to lie beneath it and
 * because it sets fButtonImage, which drawText() reads.
 */
#include "TextButton.h"

#include "Font.h"
#include "Image.h"
#include "TextPen.h"
#include "WidgetFocus.h"
#include "WidgetPainter.h"

namespace {

constexpr plat::Color white = 0x00FFFFFF;
constexpr plat::Color black = 0x00000000;
constexpr plat::Color lightGrey = 0x00C8C8C8;
// Colours are laid out as 0x00BBGGRR, so blue is in the high byte.
constexpr plat::Color blue = 0x00FF0000;
// Indexed by TextAlignType, so the order must stay left, centre, right.
constexpr unsigned alignFlags[] = {
    plat::DT_NOPREFIX | plat::DT_VCENTER,
    plat::DT_NOPREFIX | plat::DT_VCENTER | plat::DT_CENTER,
    plat::DT_NOPREFIX | plat::DT_VCENTER | plat::DT_RIGHT,
};

} // namespace

TextButton::TextButton() : textFormat(alignFlags[TEXT_ALIGN_CENTER])
{
    type = CONTROL_TEXT_BUTTON;
}

bool TextButton::setText(const std::string& newText)
{
    text = newText;
    return true;
}

bool TextButton::setFont(const std::string& face, int height, int flags)
{
    return font.set(face, height, flags);
}

bool TextButton::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return setTextColor(plat::rgb(red, green, blue));
}

bool TextButton::setTextColor(plat::Color color)
{
    textColor = color;
    return true;
}

bool TextButton::setTextPostion(TextAlignType position)
{
    // A value outside the table is ignored and the former format stays.
    if (position >= TEXT_ALIGN_LEFT && position <= TEXT_ALIGN_RIGHT)
        textFormat = alignFlags[position];
    return true;
}

bool TextButton::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    // This copy serves frameColor(); switching the background off leaves it as it was.
    if (on)
        bkColor = plat::rgb(red, green, blue);
    return true;
}

bool TextButton::setImage(ImageType imageType)
{
    return pictures.setNormal(imageType, *this);
}

bool TextButton::setFocusedImage(ImageType imageType)
{
    return pictures.setFocused(imageType, *this);
}

bool TextButton::setButtonImage(ImageType normal, ImageType focused)
{
    setImage(normal);
    setFocusedImage(focused);
    fButtonImage = true;
    return true;
}

void TextButton::setMargins(int left, int right, int top, int bottom)
{
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

plat::Color TextButton::frameColor(bool focused) const
{
    // Picks a colour that differs from the background: focus gives white, or light grey on white;
    // no focus gives black, or blue on black.
    if (focused)
        return bkColor == white ? lightGrey : white;
    return bkColor == black ? blue : black;
}

void TextButton::drawButttonImage(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!screen)
        return;
    fButtonImage = pictures.normal() && pictures.focused();
    bool focused = WidgetFocus::has(*this);
    if (fButtonImage) {
        Image* shown = pictures.shown(focused);
        shown->setPosition(relX, relY, false);
        shown->renderControl(hdc, mask);
    } else if (background.isOn()) {
        WidgetPainter::fill(*hdc, plat::Rect::ofSize(x, y, width, height), frameColor(focused));
    }
}

void TextButton::drawText(plat::DeviceContext* hdc, unsigned long)
{
    plat::Rect area{x + marginLeft, y + marginTop, x + width - marginRight, y + height - marginBottom};
    if (!fButtonImage)
        background.fill(*hdc, area);
    // Relies on render() having turned away a missing font.
    TextPen pen(*hdc, *font.get(), textColor);
    hdc->drawText(text, area, textFormat);
}

int TextButton::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!hdc || !font.get())
        return -1;
    if (!fVisible)
        return 0;
    drawButttonImage(hdc, mask);
    drawText(hdc, mask);
    return 0;
}
