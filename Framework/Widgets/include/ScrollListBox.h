#pragma once

#include "ListBox.h"
#include "ScrollableEx.h"

#include <string>

// A ScrollableEx over a list that it makes itself; the window of visible rows follows the
// highlighted item.
class ScrollListBox : public ScrollableEx {
public:
    ScrollListBox();

    // Makes the child list (a second create replaces the first child); false when it cannot.
    bool create() override;
    // Sizes the list to its items, trims the control to whole rows and works out the bar; call it
    // after the items are added.
    bool setUpControl() override;
    // The highlight one item on, the window and slider following.
    void up() override;
    void down() override;

    bool addItem(const std::string& text, ListBoxAction action, long value1, long value2);
    void deleteAllItems();
    ListBoxItem* getCurrentItem() const;
    bool setFont(const std::string& face, int size, int flags);
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setHlTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal);
    bool setHlImage(ImageType type);
    // The highlighted item, counted in the whole list.
    void setHighlightIndex(int index);
    int getHighlightItem() const { return highlightItem; }
    // Whole rows that fit in the control; 0 without a list or line height.
    int getViewableItems();
    ListBox* getListBox() const { return listBox; }

private:
    ListBox* listBox = nullptr; // in the container, which owns it
    int highlightItem = 0;
};
