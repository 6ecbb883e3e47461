/*
 * Adds a background and a vertical scroll bar to the scrolling base, with bar and slider each
 * built as one picture from a top, a middle and a bottom piece. The pieces and margins come first,
 * because the top pieces supply the widths and piece heights. Heights and step counts must then be
 * set before the two pictures are made. The child's pixel offset and step, which places the
 * slider, are separate values and have to move together.
 */
#include "ScrollableEx.h"

#include "Bitmap.h"
#include "Container.h"
#include "Image.h"
#include "Skin.h"
#include "Utils.h"
#include "WidgetImage.h"

#include <algorithm>

ScrollableEx::ScrollableEx()
{
    type = CONTROL_SCROLLABLE_EX;
}

ScrollableEx::~ScrollableEx() = default;

bool ScrollableEx::create()
{
    Scrollable::create();
    // With this off, left() and right() leave the offset alone.
    fHScroll = false;
    return true;
}

int ScrollableEx::sliderTop() const
{
    // Drawing and tap handling both use this value, so they agree on where the slider is. Step 3
    // at 7.5 pixels, a top margin of 4 and relY 100 give 22.5 + 4 + 100 + 2 = 128.5, cut to 128.
    return static_cast<int>(static_cast<float>(step) * stepPixels + static_cast<float>(marginTop) +
                            static_cast<float>(relY) + 2.0f);
}

int ScrollableEx::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!screen || !hdc)
        return -1;
    if (bkImage && fBkImage)
        bkImage->renderControl(hdc, 0);
    else
        background.fill(*hdc, plat::Rect::ofSize(x, y, width, height));
    if (fHaveBar) {
        if (!barImage || !sliderImage)
            return -1;
        fTop = vPosition == 0;
        fBottom = vPosition == getMaxVPosition();
        barImage->getBitmap()->render(hdc, barX, barY);
        sliderImage->getBitmap()->render(hdc, barX + 1, sliderTop());
    }
    return Scrollable::render(hdc, mask);
}

void ScrollableEx::setPosition(int newX, int newY, bool)
{
    if (bkImage)
        bkImage->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

// Takes the y of a tap, not a count: above the slider's middle the view goes up by tapStep steps,
// otherwise down. The base up() and down() are named in full because an override that also changes
// step would count the move twice.
void ScrollableEx::setStepCount(int tapY)
{
    if (tapY < sliderTop() + sliderHeight / 2) {
        step = std::max(0, step - tapStep);
        for (int i = 0; i < tapStep; ++i)
            Scrollable::up();
    } else {
        step = std::min(stepCount, step + tapStep);
        for (int i = 0; i < tapStep; ++i)
            Scrollable::down();
    }
}

bool ScrollableEx::isInScrollBarBounds(int px, int py)
{
    int right = x + width - marginRight;
    return px >= right - barWidth && px <= right && py >= y + marginTop + 1 && py <= y + marginTop + barHeight - 1;
}

Image* ScrollableEx::makePiece(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, Skin::getName(imageType), parent);
    if (made)
        made->screen = screen;
    return made;
}

bool ScrollableEx::setScrollBarTopImage(ImageType imageType)
{
    // The member is assigned before the test, so a failed load leaves it null and havePieces()
    // reports false.
    if (!(barTopImage = makePiece(imageType)))
        return false;
    barWidth = barTopImage->getWidth();
    barPieceHeight = barTopImage->getHeight();
    return true;
}

bool ScrollableEx::setScrollBarMiddleImage(ImageType imageType)
{
    return (barMiddleImage = makePiece(imageType)) != nullptr;
}

bool ScrollableEx::setScrollBarBottomImage(ImageType imageType)
{
    return (barBottomImage = makePiece(imageType)) != nullptr;
}

bool ScrollableEx::setScrollSliderTopImage(ImageType imageType)
{
    if (!(sliderTopImage = makePiece(imageType)))
        return false;
    sliderWidth = sliderTopImage->getWidth();
    sliderPieceHeight = sliderTopImage->getHeight();
    return true;
}

bool ScrollableEx::setScrollSliderMiddleImage(ImageType imageType)
{
    return (sliderMiddleImage = makePiece(imageType)) != nullptr;
}

bool ScrollableEx::setScrollSliderBottomImage(ImageType imageType)
{
    return (sliderBottomImage = makePiece(imageType)) != nullptr;
}

bool ScrollableEx::setBkImage(Image* image)
{
    bkImage = image;
    if (image) {
        image->setPosition(relX, relY, false);
        if (!parent || !parent->addControl(image))
            return false;
    }
    // A null image gets here too; render() also checks the pointer and then falls back to the
    // colour fill.
    fBkImage = true;
    return true;
}

bool ScrollableEx::setBkImage(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, Skin::getName(imageType), parent);
    return made && setBkImage(made);
}

bool ScrollableEx::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    return true;
}

void ScrollableEx::setMargins(int left, int right, int top, int bottom)
{
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

bool ScrollableEx::havePieces() const
{
    return barTopImage && barMiddleImage && barBottomImage && sliderTopImage && sliderMiddleImage &&
           sliderBottomImage;
}

void ScrollableEx::setStepPixels(int room)
{
    // A room of 50 over 5 steps gives 10 pixels a step. With no steps the result is 0, which
    // avoids a division by zero and keeps the slider at its top.
    stepPixels = stepCount > 0 ? static_cast<float>(room) / static_cast<float>(stepCount) : 0.0f;
}

std::unique_ptr<Image> ScrollableEx::assemble(Image* top, Image* middle, Image* bottom, int pictureWidth,
                                              int pieceHeight, int totalHeight)
{
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->hDC = plat::DeviceContext::createCompatible(Utils::getMainDC());
    bitmap->hBitmap = plat::DeviceContext::createCompatibleBitmap(pictureWidth, totalHeight);
    if (!bitmap->hDC || !bitmap->hBitmap)
        return nullptr;
    // Must come before any drawing, as a memory context draws into the bitmap selected into it.
    bitmap->hDC->selectBitmap(bitmap->hBitmap.get());
    bitmap->width = pictureWidth;
    bitmap->height = totalHeight;
    bitmap->format = 0;
    plat::DeviceContext* dc = bitmap->hDC.get();
    auto draw = [dc](Image* piece, int top) {
        if (Bitmap* source = piece->getBitmap())
            source->render(dc, 0, top);
    };
    draw(top, 0);
    // Below two pieces in height there is no room for a middle: with pieces of 5 and a total of 8,
    // the bottom starts at 5 and its last two rows fall outside the bitmap.
    if (totalHeight < 2 * pieceHeight) {
        draw(bottom, pieceHeight);
    } else {
        // The middle piece is drawn anew at each pixel row: a total of 20 with pieces of 5 fills
        // rows 5 to 14. The bottom is drawn last, so it covers whatever a taller middle piece
        // leaves below.
        for (int row = pieceHeight; row < totalHeight - pieceHeight; ++row)
            draw(middle, row);
        draw(bottom, totalHeight - pieceHeight);
    }
    auto picture = std::make_unique<Image>(bitmap.release(), false);
    picture->screen = screen;
    return picture;
}

bool ScrollableEx::createScrollBarImage()
{
    if (!barTopImage || !barMiddleImage || !barBottomImage)
        return false;
    // Replaces the former picture even when assembling fails; render() then returns -1 for as long
    // as a bar is wanted.
    barImage = assemble(barTopImage, barMiddleImage, barBottomImage, barWidth, barPieceHeight, barHeight);
    return barImage != nullptr;
}

bool ScrollableEx::createSliderImage()
{
    if (!sliderTopImage || !sliderMiddleImage || !sliderBottomImage)
        return false;
    sliderImage = assemble(sliderTopImage, sliderMiddleImage, sliderBottomImage, sliderWidth, sliderPieceHeight,
                           sliderHeight);
    return sliderImage != nullptr;
}
