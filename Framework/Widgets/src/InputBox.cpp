#include "InputBox.h"

#include "Font.h"
#include "TextPen.h"
#include "WidgetFocus.h"
#include "WidgetPainter.h"

#include <algorithm>

bool InputBox::fBlink = true;

namespace {

constexpr unsigned textFormat = plat::DT_NOPREFIX | plat::DT_VCENTER;
constexpr int blinkPeriod = 500;

} // namespace

InputBox::InputBox()
{
    type = CONTROL_INPUT_BOX;
}

bool InputBox::create()
{
    setClipPercent(0, 0, 100, 100);
    return true;
}

void InputBox::setPosition(int newX, int newY, bool)
{
    Control::setPosition(newX, newY, false);
}

bool InputBox::isOverRect()
{
    fOverflow = GetTextLength() >= maxVisible;
    if (!fOverflow)
        firstVisible = 0;
    return fOverflow;
}

void InputBox::add(char c)
{
    if (GetTextLength() >= maxInputLength)
        return;
    text.insert(static_cast<size_t>(cursorPosition), 1, c);
    isOverRect();
    ++cursorPosition;
    if (fOverflow && cursorPosition - firstVisible > maxVisible)
        ++firstVisible;
}

void InputBox::del()
{
    if (cursorPosition < 1)
        return;
    --cursorPosition;
    text.erase(static_cast<size_t>(cursorPosition), 1);
    if (isOverRect() && !(firstVisible < cursorPosition && cursorPosition < GetTextLength() - 1))
        firstVisible = std::max(0, firstVisible - 1);
}

void InputBox::left()
{
    cursorPosition = std::max(0, cursorPosition - 1);
    if (fOverflow && cursorPosition < firstVisible)
        firstVisible = std::max(0, firstVisible - 1);
}

void InputBox::right()
{
    cursorPosition = std::min(GetTextLength(), cursorPosition + 1);
    if (fOverflow && cursorPosition - firstVisible > maxVisible)
        firstVisible = std::min(firstVisible + 1, GetTextLength() - maxVisible);
}

bool InputBox::setText(const std::string& newText)
{
    text = newText;
    cursorPosition = GetTextLength();
    return true;
}

void InputBox::setCursorPosition(int position)
{
    cursorPosition = std::clamp(position, 0, GetTextLength());
}

bool InputBox::setFont(const std::string& face, int fontHeight, int flags)
{
    if (fontHeight > height || fontHeight < 10)
        fontHeight = 16;
    return font.set(face, fontHeight, flags);
}

bool InputBox::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return setTextColor(plat::rgb(red, green, blue));
}

bool InputBox::setTextColor(plat::Color color)
{
    textColor = color;
    return true;
}

bool InputBox::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    return true;
}

int InputBox::textHeight(plat::DeviceContext* hdc)
{
    return font.height(hdc, text, plat::Rect::ofSize(x, y, width, height), plat::DT_NOPREFIX | plat::DT_WORDBREAK);
}

int InputBox::textWidth(plat::DeviceContext* hdc, const std::string& measured)
{
    return font.width(hdc, measured);
}

int InputBox::getMaxLength(plat::DeviceContext* hdc)
{
    int digit = textWidth(hdc, "2");
    if (digit < 1)
        return 0;
    int count = (width - 5) / digit - 1;
    if (count < 0)
        return 0;
    maxVisible = count;
    return count;
}

std::string InputBox::visiblePart(int count) const
{
    size_t from = static_cast<size_t>(std::clamp(firstVisible, 0, GetTextLength()));
    return text.substr(from, static_cast<size_t>(std::max(0, count)));
}

int InputBox::render(plat::DeviceContext* hdc, unsigned long)
{
    Font* current = font.get();
    if (!hdc || !current)
        return -1;
    getMaxLength(hdc);
    plat::Rect whole = plat::Rect::ofSize(x, y, width, height);
    plat::Rect inside{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1};
    WidgetPainter::fill(*hdc, whole, 0x00000000);
    if (!background.isOn())
        WidgetPainter::fill(*hdc, inside, 0x00FFFFFF);
    else
        background.fill(*hdc, inside);

    plat::Rect area{x + 2, inside.top, inside.right, inside.bottom};
    std::string shown = fOverflow ? visiblePart(maxVisible) : text;
    TextPen pen(*hdc, *current, textColor);
    hdc->drawText(shown, area, textFormat);

    if (!WidgetFocus::has(*this))
        return 0;
    if (fBlink) {
        int beforeCursor = textWidth(hdc, visiblePart(cursorPosition - firstVisible));
        int digit = textWidth(hdc, "2");
        // Back by two sevenths of a digit, rounded up, so the bar sits between two characters.
        int shift = (2 * digit + 6) / 7;
        plat::Rect cursor{x + 2 + beforeCursor - shift, inside.top, inside.right, inside.bottom};
        hdc->drawText("|", cursor, textFormat);
    }
    fBlink = !fBlink;
    return blinkPeriod;
}
