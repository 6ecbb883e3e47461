#include "ScrollText.h"

#include "Container.h"
#include "TextBox.h"
#include "Utils.h"
#include "WidgetImage.h"

#include <algorithm>

ScrollText::ScrollText()
{
    type = CONTROL_SCROLL_TEXT;
}

bool ScrollText::create()
{
    ScrollableEx::create();
    if (!parent)
        return false;
    if (textBox)
        parent->freeControl(textBox->name);
    textBox = nullptr;
    control = nullptr;
    // Every layout of a screen shares one name table, so the child's name must be its own.
    Control* made = Control::createControl(CONTROL_TEXT_BOX, WidgetImage::freeName("textbox", *parent), 0, 0,
                                           width - 20, height, parent, nullptr, -1);
    textBox = static_cast<TextBox*>(made);
    if (!textBox)
        return false;
    // The child is exactly as high as its text: trimming it to whole lines would lose the last one.
    textBox->setAutoAdjust(false, false);
    return setControl(textBox);
}

bool ScrollText::setUpControl()
{
    if (!textBox)
        return false;
    textBox->setDimensions(width - 20, std::max(0, textBox->textHeight(Utils::getDrawDC())));
    setClipPercent(0, 0, 100, 100);
    int childHeight = textBox->getHeight();
    fHaveBar = height < childHeight;
    if (!fHaveBar) {
        fTop = true;
        fBottom = true;
        return true;
    }
    if (vStep == 0 || !havePieces())
        return false;
    barHeight = height - marginTop - marginBottom;
    stepCount = (childHeight - height) / vStep;
    sliderHeight = std::max((barHeight - 4) * (barHeight - 4) / childHeight, 3 * sliderPieceHeight);
    // Not below 0: a control under two steps high would otherwise move its slider against the tap.
    tapStep = std::max(0, height / vStep - 2);
    barY = marginTop + relY;
    barX = relX + width - marginRight - barWidth;
    setStepPixels(barHeight - sliderHeight - 4);
    bool bar = createScrollBarImage();
    bool slider = createSliderImage();
    return bar && slider;
}

void ScrollText::up()
{
    Scrollable::up();
    step = std::max(0, step - 1);
}

void ScrollText::down()
{
    Scrollable::down();
    step = std::min(stepCount, step + 1);
}

void ScrollText::setText(const std::string& text)
{
    if (!textBox)
        return;
    textBox->useMultipleLines(true);
    textBox->setText(text);
}

std::string ScrollText::getText() const
{
    return textBox ? textBox->getText() : std::string();
}

bool ScrollText::setFont(const std::string& face, int height, int flags)
{
    return textBox && textBox->setFont(face, height, flags);
}

bool ScrollText::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return textBox && textBox->setTextColor(red, green, blue);
}
