/*
 * Shows a list that may be taller than its window, with a scroll bar when it is. create() makes
 * the child list box, the text and style calls are passed on to it, and setUpControl() then
 * measures it, so it has to run after the items and font are in place. Moving the highlight shifts
 * the view by one row when the highlight leaves the visible rows; step counts the rows scrolled
 * off the top.
 */
#include "ScrollListBox.h"

#include "Container.h"
#include "WidgetImage.h"

#include <algorithm>

ScrollListBox::ScrollListBox()
{
    type = CONTROL_SCROLL_LIST_BOX;
}

bool ScrollListBox::create()
{
    ScrollableEx::create();
    if (!parent)
        return false;
    // A repeated create() gives up the earlier child first. Both pointers to it are cleared, so a
    // failure below leaves none behind.
    if (listBox)
        parent->freeControl(listBox->name);
    listBox = nullptr;
    control = nullptr;
    // Every layout of a screen shares one name table, so the child's name must be its own.
    Control* made = Control::createControl(CONTROL_LIST_BOX, WidgetImage::freeName("listbox", *parent), 0, 0,
                                           width - 20, height, parent, nullptr, -1);
    listBox = static_cast<ListBox*>(made);
    return listBox && setControl(listBox);
}

bool ScrollListBox::setUpControl()
{
    if (!listBox)
        return false;
    setClipPercent(0, 0, 100, 100);
    int lineHeight = listBox->getLineHeight();
    int items = listBox->getItems();
    int total = lineHeight * items;
    fHaveBar = height < total;
    if (!fHaveBar) {
        // With everything in view the list is at both ends at once; render() refreshes these flags
        // only when there is a bar.
        fTop = true;
        fBottom = true;
        return true;
    }
    listBox->setDimensions(width - 20, total);
    vStep = lineHeight;
    if (vStep == 0 || !havePieces())
        return false;
    // Ten items of 20 in a height of 110 give 5 rows and 5 steps, and the height is cut to 100.
    int rows = height / lineHeight;
    stepCount = items - rows;
    setDimensions(width, lineHeight * rows);
    // The clip follows the control down to its whole rows.
    setClipPercent(0, 0, 100, 100);
    barHeight = height - marginTop - marginBottom;
    // The slider takes the share barHeight / total of the bar, rounded up: a bar of 100 and a
    // total of 200 give 10199 / 200 = 50.
    sliderHeight = (barHeight * barHeight + total - 1) / total;
    barY = marginTop + relY;
    barX = relX + width - marginRight - barWidth;
    // Needs stepCount and sliderHeight from above; the slider travels over what it leaves free of
    // the bar.
    setStepPixels(barHeight - sliderHeight);
    bool bar = createScrollBarImage();
    bool slider = createSliderImage();
    return bar && slider;
}

int ScrollListBox::getViewableItems()
{
    int lineHeight = listBox ? listBox->getLineHeight() : 0;
    return lineHeight > 0 ? height / lineHeight : 0;
}

void ScrollListBox::up()
{
    if (!listBox)
        return;
    listBox->up();
    highlightItem = std::max(0, highlightItem - 1);
    if (highlightItem < step) {
        step = std::max(0, step - 1);
        Scrollable::up();
    }
}

void ScrollListBox::down()
{
    if (!listBox)
        return;
    listBox->down();
    int rows = getViewableItems();
    highlightItem = std::max(0, std::min(listBox->getItems() - 1, highlightItem + 1));
    // With 5 rows and step 0, items 0 to 4 show. Moving to item 5 passes 0 + 5 - 1, so step
    // becomes 1 and the pixel offset moves along with it.
    if (highlightItem > step + rows - 1) {
        step = std::min(listBox->getItems() - rows, step + 1);
        Scrollable::down();
    }
}

bool ScrollListBox::addItem(const std::string& text, ListBoxAction action, long value1, long value2)
{
    return listBox && listBox->addItem(text, action, value1, value2);
}

void ScrollListBox::deleteAllItems()
{
    if (listBox)
        listBox->deleteAllItems();
}

ListBoxItem* ScrollListBox::getCurrentItem() const
{
    return listBox ? listBox->getCurrentItem() : nullptr;
}

bool ScrollListBox::setFont(const std::string& face, int size, int flags)
{
    return listBox && listBox->setFont(face, size, flags);
}

bool ScrollListBox::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return listBox && listBox->setTextColor(red, green, blue);
}

bool ScrollListBox::setHlTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return listBox && listBox->setHlTextColor(red, green, blue);
}

bool ScrollListBox::setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal)
{
    return listBox && listBox->setPlacement(vertical, horizontal);
}

bool ScrollListBox::setHlImage(ImageType imageType)
{
    return listBox && listBox->setHlImage(imageType);
}

void ScrollListBox::setHighlightIndex(int index)
{
    if (!listBox)
        return;
    listBox->setHighlightIndex(index);
    highlightItem = index;
}
