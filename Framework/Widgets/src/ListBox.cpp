#include "ListBox.h"

#include "Container.h"
#include "Font.h"
#include "FontManager.h"
#include "Image.h"
#include "Screen.h"
#include "WidgetImage.h"

#include <algorithm>

namespace {

constexpr uint8_t highlightYellow[] = {255, 255, 0};

} // namespace

ListBox::ListBox()
{
    type = CONTROL_LIST_BOX;
}

ListBox::~ListBox() = default;

int ListBox::rowsHeight(int k) const
{
    return k * rowHeight() + (k >= 2 ? (k - 1) * verticalSpace : 0);
}

void ListBox::centre(int k)
{
    int listHeight = rowsHeight(k);
    int top = fAutoScroll ? scrollTop + (scrollHeight - listHeight) / 2
                          : screen->getHeight() / 2 - listHeight / 2;
    setPosition(0, top, false);
    setDimensions(screen->getWidth(), listHeight);
}

bool ListBox::addItem(const std::string& itemText, ListBoxAction action, long value1, long value2)
{
    if (lineHeight == 0)
        lineHeight = getLineHeight();
    if (fAutoCenter) {
        if (!screen)
            return false;
        int k = getItems() + 1;
        centre(fAutoScroll ? std::min(k, visibleCount) : k);
    }
    auto row = std::make_unique<TextBox>();
    row->setDimensions(width, rowHeight());
    row->setTextColor(textColor);
    row->setFont(fontName, fontSize, fontFlags);
    row->setPlacement(verticalPlacement, horizontalPlacement);
    row->setMargins(marginLeft, marginRight, marginTop, marginBottom);
    row->screen = screen;
    // A row belongs to no container, so the highlight picture stays in the list's container
    // (which is why setBkImage reports false here).
    if (hlImage)
        (void)row->setBkImage(hlImage);
    row->setText(itemText);
    auto item = std::make_unique<ListBoxItem>();
    item->textBox = std::move(row);
    item->action = action;
    item->value1 = value1;
    item->value2 = value2;
    items.push_back(std::move(item));
    return true;
}

bool ListBox::addItem(const std::string& itemText, CallbackFunction function, void* data)
{
    if (!addItem(itemText, LISTBOX_CALLBACK, 0, 0))
        return false;
    items.back()->function = function;
    items.back()->data = data;
    return true;
}

void ListBox::deleteAllItems()
{
    items.clear();
    highlightIndex = 0;
}

ListBoxItem* ListBox::getItem(unsigned index) const
{
    return index < items.size() ? items[index].get() : nullptr;
}

ListBoxItem* ListBox::getViewItem(unsigned row) const
{
    return row < items.size() ? getItem(static_cast<unsigned>(topIndex) + row) : nullptr;
}

ListBoxItem* ListBox::getCurrentItem() const
{
    int index = currentIndex();
    return index >= 0 ? getItem(static_cast<unsigned>(index)) : nullptr;
}

void ListBox::up()
{
    int before = currentIndex();
    int row = highlightIndex - 1;
    if (scrolls()) {
        if (row >= 0) {
            highlightIndex = row;
        } else {
            highlightIndex = 0;
            topIndex = std::max(0, topIndex - 1);
        }
    } else {
        highlightIndex = std::max(0, row);
        topIndex = 0;
    }
    if (currentIndex() != before)
        fRestartMarquee = true;
}

void ListBox::down()
{
    int before = currentIndex();
    int n = getItems();
    int row = highlightIndex + 1;
    if (scrolls()) {
        if (row < visibleCount) {
            highlightIndex = row;
        } else {
            highlightIndex = std::max(0, visibleCount - 1);
            topIndex = std::min(topIndex + 1, n - visibleCount);
        }
    } else {
        // An empty list keeps its highlight on the first row.
        highlightIndex = std::max(0, std::min(row, n - 1));
        topIndex = 0;
    }
    if (currentIndex() != before)
        fRestartMarquee = true;
}

void ListBox::setHighlightIndex(int row)
{
    highlightIndex = row;
}

bool ListBox::setFont(const std::string& face, int size, int flags)
{
    fontName = face;
    fontSize = size;
    fontFlags = flags;
    Font* made = FontManager::getFont(face, size, flags);
    if (!made)
        return false;
    font.reset(made);
    lineHeight = font->getHeight();
    return true;
}

int ListBox::getLineHeight()
{
    if (!font)
        font.reset(FontManager::getFont(fontName, fontSize, fontFlags));
    return font ? font->getHeight() : 0;
}

bool ListBox::setTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    textColor = plat::rgb(red, green, blue);
    return true;
}

bool ListBox::setHlTextColor(uint8_t red, uint8_t green, uint8_t blue)
{
    hlTextColor = plat::rgb(red, green, blue);
    return true;
}

bool ListBox::setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on)
{
    background.set(red, green, blue, on);
    return true;
}

bool ListBox::setBkImage(Image* image)
{
    bkImage = image;
    if (image)
        image->setPosition(relX, relY, false);
    return true;
}

bool ListBox::setBkImage(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, "ListBoxBg", parent);
    return made && setBkImage(made);
}

bool ListBox::setHlImage(Image* image)
{
    hlImage = image;
    if (image)
        image->setPosition(relX, relY, false);
    return true;
}

bool ListBox::setHlImage(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, "ListBoxHl", parent);
    return made && setHlImage(made);
}

void ListBox::setAutoScroll(bool on, int top, int height, ImageType downArrowType, ImageType upArrowType)
{
    fAutoScroll = on;
    scrollTop = top;
    scrollHeight = height;
    if ((upArrow = WidgetImage::create(upArrowType, "ListBoxUpArrow", parent))) {
        scrollTop += upArrow->getHeight();
        scrollHeight -= upArrow->getHeight();
    }
    if ((downArrow = WidgetImage::create(downArrowType, "ListBoxDownArrow", parent)))
        scrollHeight -= downArrow->getHeight();
    // The largest k with k rows and k - 1 gaps within the area: k * (row + gap) <= height + gap.
    // Rows and gaps of no height give no count; the previous one stays.
    int pitch = rowHeight() + verticalSpace;
    if (pitch > 0) {
        int k = (scrollHeight + verticalSpace) / pitch;
        if (k >= 1)
            visibleCount = k;
    }
}

bool ListBox::setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal)
{
    verticalPlacement = vertical;
    horizontalPlacement = horizontal;
    return true;
}

void ListBox::useMarquee(bool on, int pace)
{
    fMarquee = on;
    marqueePace = pace;
}

void ListBox::setMargins(int left, int right, int top, int bottom)
{
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
}

void ListBox::setPosition(int newX, int newY, bool)
{
    if (bkImage)
        bkImage->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

void ListBox::styleRow(TextBox& row, bool highlighted)
{
    if (!highlighted) {
        row.setBkImage(false);
        if (!hlImage)
            row.setBkColor(0, 0, 0, false);
        row.setTextColor(textColor);
        row.useMarquee(false, 0);
        return;
    }
    if (hlImage)
        row.setBkImage(true);
    else
        row.setBkColor(highlightYellow[0], highlightYellow[1], highlightYellow[2], true);
    row.setTextColor(hlTextColor);
    row.useMarquee(fMarquee, marqueePace);
    if (fRestartMarquee) {
        fRestartMarquee = false;
        // Decides afresh whether the text fits, starting a marquee from the text's beginning.
        if (fMarquee)
            row.setText(row.getText());
    }
}

void ListBox::renderArrows(plat::DeviceContext* hdc, unsigned long mask)
{
    int n = getItems();
    if (visibleCount >= n)
        return;
    struct Arrow {
        Image* image;
        bool shown;
        int top;
    };
    const Arrow arrows[] = {
        {upArrow, topIndex > 0, upArrow ? scrollTop - upArrow->getHeight() : 0},
        {downArrow, topIndex < n - visibleCount, scrollTop + scrollHeight},
    };
    for (const Arrow& arrow : arrows) {
        if (!arrow.image || !arrow.shown)
            continue;
        arrow.image->setPosition(relX + width - arrow.image->getWidth(), arrow.top, false);
        arrow.image->renderControl(hdc, mask);
    }
}

int ListBox::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!hdc)
        return -1;
    if (bkImage)
        bkImage->renderControl(hdc, 0);
    else
        background.fill(*hdc, plat::Rect::ofSize(x, y, width, height));

    int n = getItems();
    int count = fAutoScroll ? std::min(n, visibleCount) : n;
    int rowTop = y;
    int longest = 0;
    for (int row = 0; row < count && topIndex + row < n; ++row) {
        TextBox& box = *items[static_cast<size_t>(topIndex + row)]->textBox;
        box.setDimensions(width, rowHeight());
        box.setPosition(x, rowTop, false);
        styleRow(box, row == highlightIndex);
        int delay = box.renderControl(hdc, mask);
        if (delay < 0)
            return -1;
        longest = std::max(longest, delay);
        rowTop += rowHeight() + verticalSpace;
    }
    renderArrows(hdc, mask);
    return longest;
}
