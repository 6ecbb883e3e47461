/*
 * Draws text over a colour or a picture and can scroll it round endlessly when it does not fit.
 * With the marquee on, setText() measures the text and resetMarquee() gives a MarqueeAnimation its
 * path. That animation reports back through setPosition(), which then moves the text's marqueeX or
 * marqueeY and not the box, and render() draws two copies of the text from there. Since setText()
 * does the measuring, the font, size, margins and marquee mode belong before it.
 */
#include "TextBox.h"

#include "Container.h"
#include "Font.h"
#include "Image.h"
#include "MarqueeAnimation.h"
#include "TextPen.h"
#include "Utils.h"
#include "WidgetImage.h"

#include <algorithm>

namespace {

// What separates the two copies of a scrolling text, so the second arrives where the first began.
constexpr const char* singleLineGap = "  ";
constexpr const char* multiLineGap = "\n\n";

} // namespace

TextBox::TextBox()
{
    type = CONTROL_TEXT_BOX;
}

TextBox::~TextBox() = default;

bool TextBox::create()
{
    setClipPercent(0, 0, 100, 100);
    return true;
}

bool TextBox::setText(const std::string& newText)
{
    text = newText;
    if (fMarquee)
        decideOverflow();
    return true;
}

void TextBox::decideOverflow()
{
    plat::DeviceContext* dc = Utils::getDrawDC();
    int available = fSingleLine ? width - marginLeft - marginRight : height - marginTop - marginBottom;
    int needed = fSingleLine ? textWidth(dc) : textHeight(dc);
    // Single-line text is judged by width, other text by height: 200 pixels of text in 180 of room
    // overflow, an exact fit does not. A failed measurement gives -1 and so counts as fitting.
    fOverflow = available < needed;
    if (fOverflow)
        resetMarquee();
    else
        stopMarquee();
}

bool TextBox::setFont(const std::string& face, int height, int flags)
{
    return font.set(face, height, flags);
}

bool TextBox::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return setTextColor(plat::rgb(red, green, blue));
}

bool TextBox::setTextColor(plat::Color color)
{
    textColor = color;
    return true;
}

bool TextBox::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    return true;
}

bool TextBox::setBkImage(Image* image)
{
    bkImage = image;
    // Null drops the picture, and render() goes back to the colour fill.
    if (!image)
        return true;
    image->setPosition(relX, relY, false);
    return parent && parent->addControl(image);
}

bool TextBox::setBkImage(ImageType imageType)
{
    Image* image = WidgetImage::create(imageType, "TextBoxBg", parent);
    return image && setBkImage(image);
}

bool TextBox::setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal)
{
    verticalPlacement = vertical;
    horizontalPlacement = horizontal;
    return true;
}

void TextBox::setMargins(int left, int right, int top, int bottom)
{
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

void TextBox::setScrollable(bool on, bool)
{
    fScrollable = on;
}

void TextBox::setAutoAdjust(bool adjust, bool centre)
{
    fAutoAdjust = adjust;
    fAutoAdjustCenter = centre;
}

void TextBox::useMarquee(bool on, int pace)
{
    fMarquee = on;
    marqueePace = pace;
    if (!on)
        stopMarquee();
}

void TextBox::stopMarquee()
{
    // The animation object is kept, so resetMarquee() can use it again.
    if (marquee)
        marquee->stop();
}

// Sets up one pass, both for a new text and from MarqueeAnimation::render() when a pass ends.
// False means that no pass was queued.
bool TextBox::resetMarquee()
{
    if (!marqueeRuns())
        return false;
    if (!marquee) {
        // Made once and reused for later passes. The unique_ptr frees it if addAnimation() refuses
        // it; after that, marquee is a plain pointer that this class does not delete here.
        auto made = std::make_unique<MarqueeAnimation>(this);
        if (!addAnimation(made.get()))
            return false;
        marquee = made.release();
    }
    marquee->stop();
    Font* current = font.get();
    plat::DeviceContext* dc = Utils::getDrawDC();
    if (!current || !dc)
        return false;
    int span;
    {
        // The inner block ends the pen early, so the context has its former font and colour back
        // before the pass is set up.
        TextPen pen(*dc, *current, textColor);
        plat::Rect area = plat::Rect::ofSize(x, y, width, height);
        if (fSingleLine) {
            area.top += marginTop;
            area.bottom -= marginBottom;
            // DT_CALCRECT changes area and draws nothing. The gap is measured with the text, so
            // span is the distance between the two copies and a pass ends with the second one
            // where the first began.
            dc->drawText(text + singleLineGap, area,
                         plat::DT_NOPREFIX | plat::DT_CALCRECT | plat::DT_NOCLIP | plat::DT_SINGLELINE);
            span = area.width();
        } else {
            area.left += marginLeft;
            area.right -= marginRight;
            dc->drawText(text + multiLineGap, area, plat::DT_NOPREFIX | plat::DT_CALCRECT | plat::DT_WORDBREAK);
            span = area.height();
        }
    }
    // The duration grows with the span, so long and short texts move at the same speed. A single
    // line of 300 pixels at pace 1000 takes 300 * 0.01 * 1000 = 3000 milliseconds.
    float perPixel = fSingleLine ? 0.01f : 0.0625f;
    float length = static_cast<float>(span) * perPixel * static_cast<float>(marqueePace);
    // A pass of a day at most keeps the conversion defined for any text and pace.
    unsigned passDuration = length >= 1.0f ? static_cast<unsigned>(std::min(length, 86400000.0f)) : 0;
    if (passDuration == 0) {
        // A pass of no length cannot scroll: the text is drawn still, as one that fits.
        fOverflow = false;
        return false;
    }
    // Puts the text back at the box's own corner, which is also where the path below starts.
    marqueeX = x;
    marqueeY = y;
    if (fSingleLine)
        marquee->reset(x, y, x - span, y, passDuration, 30, 0);
    else
        marquee->reset(x, y, x, y - span, passDuration, 30, 0);
    queueAnimation(ANIMATION_MARQUEE);
    return true;
}

int TextBox::textWidth(plat::DeviceContext* hdc)
{
    return font.width(hdc, text);
}

int TextBox::textHeight(plat::DeviceContext* hdc)
{
    // The width between the margins decides where lines wrap, so the result holds only for the
    // present width and margins.
    plat::Rect area{x + marginLeft, y, x + width - marginRight, y + height};
    return font.height(hdc, text, area, plat::DT_NOPREFIX | plat::DT_WORDBREAK);
}

void TextBox::setPosition(int newX, int newY, bool animated)
{
    // An animated move shifts the text alone. The box keeps x and y, so its background stands
    // still and the next pass starts from the same place.
    if (animated && fMarquee) {
        if (fSingleLine)
            marqueeX = newX;
        else
            marqueeY = newY;
        return;
    }
    if (bkImage)
        bkImage->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

plat::Rect TextBox::innerRect() const
{
    return {x + marginLeft, y + marginTop, x + width - marginRight, y + height - marginBottom};
}

// Besides choosing the flags, this may shrink area, so the caller must draw with the changed
// rectangle.
unsigned TextBox::formatFlags(bool running, int lineHeight, plat::Rect& area) const
{
    unsigned flags = plat::DT_NOPREFIX;
    if (!(running && fSingleLine))
        flags |= plat::DT_WORDBREAK;
    if (fSingleLine) {
        flags |= plat::DT_SINGLELINE;
        // Vertical placement is set for single-line text only, as DT_VCENTER and DT_BOTTOM work
        // only together with DT_SINGLELINE.
        if (verticalPlacement == VERTICAL_CENTER)
            flags |= plat::DT_VCENTER;
        else if (verticalPlacement == VERTICAL_BOTTOM)
            flags |= plat::DT_BOTTOM;
        // Running text takes its place from marqueeX, so horizontal alignment is left out.
        if (running)
            flags |= plat::DT_NOCLIP;
        else if (horizontalPlacement == HORIZONTAL_CENTER)
            flags |= plat::DT_CENTER;
        else if (horizontalPlacement == HORIZONTAL_RIGHT)
            flags |= plat::DT_RIGHT;
    } else if (running) {
        flags |= plat::DT_NOCLIP;
    } else if (fAutoAdjust && !fScrollable && lineHeight > 0) {
        // One pixel short of a whole number of lines, so no line is cut at the bottom. A
        // scrollable box takes its text's height instead: trimmed, its text would sit lower on
        // the first render than on the next ones.
        int spare = area.height() % lineHeight + 1;
        // An area 103 high with lines of 20 has a spare of 3 + 1 = 4 and keeps 99. When centred,
        // an odd spare takes its extra pixel from the top.
        if (fAutoAdjustCenter) {
            area.top += spare / 2 + spare % 2;
            area.bottom -= spare / 2;
        } else {
            area.bottom -= spare;
        }
    }
    if (fEllipsis && !running)
        flags |= plat::DT_END_ELLIPSIS;
    if (fScrollable)
        flags |= plat::DT_NOCLIP;
    return flags;
}

int TextBox::render(plat::DeviceContext* hdc, unsigned long)
{
    Font* current = font.get();
    if (!hdc || !current)
        return 0;
    TextPen pen(*hdc, *current, textColor);
    if (bkImage && fBkImage)
        bkImage->renderControl(hdc, 0);
    else
        background.fill(*hdc, plat::Rect::ofSize(x, y, width, height));

    bool running = marqueeRuns();
    plat::Rect area = innerRect();
    unsigned flags = formatFlags(running, current->getHeight(), area);
    if (running)
        marqueeText = text + (fSingleLine ? singleLineGap : multiLineGap) + text;
    const std::string& shown = running ? marqueeText : text;

    // The first call measures on a copy. Running text then gets a rectangle of that size moved to
    // the marquee position; a still, scrollable box uses the measured one as it is.
    if (running || fScrollable) {
        plat::Rect measured = area;
        hdc->drawText(shown, measured, flags | plat::DT_CALCRECT);
        if (!running)
            area = measured;
        else if (fSingleLine)
            area = {marqueeX, y + marginTop, marqueeX + measured.width(), y + height - marginBottom};
        else
            area = {x + marginLeft, marqueeY, x + width - marginRight, marqueeY + measured.height()};
    }
    // The box takes the height of the text just measured; the background above was still filled at
    // the former height.
    if (fScrollable)
        setDimensions(width, area.height());
    hdc->drawText(shown, area, flags);
    return 0;
}
