#pragma once

#include "BackgroundBrush.h"
#include "Control.h"
#include "HorizontalPlacement.h"
#include "ImageType.h"
#include "ListBoxItem.h"
#include "VerticalPlacement.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Font;
class Image;

// A vertical list of text items, one text box per item, with one highlighted row moved by up and
// down. It can centre itself on its screen, show a moving window of rows inside a scroll area
// with arrow pictures, and scroll the highlighted item's text when it is too long.
class ListBox : public Control {
public:
    ListBox();
    ~ListBox() override;

    // Background, the visible rows, then the arrows; the largest row result (a marquee's next
    // frame), or -1 when a row fails.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves the background picture along with the list.
    void setPosition(int x, int y, bool animated) override;

    // Appends an item; false when the list centres itself but is on no screen.
    bool addItem(const std::string& text, ListBoxAction action, long value1, long value2);
    // Appends a LISTBOX_CALLBACK item that runs function(data).
    bool addItem(const std::string& text, CallbackFunction function, void* data);
    // Deletes every item; the highlight goes back to the first row (the window stays).
    void deleteAllItems();
    int getItems() const { return static_cast<int>(items.size()); }
    // Null past the end.
    ListBoxItem* getItem(unsigned index) const;
    // The item shown in that row of the visible window; null past the end.
    ListBoxItem* getViewItem(unsigned row) const;
    // The highlighted item; null for an empty list.
    ListBoxItem* getCurrentItem() const;

    void up();
    void down();
    // The highlighted row within the visible window.
    int getHighlightIndex() const { return highlightIndex; }
    // Any row is taken as it is; one outside the window highlights no row.
    void setHighlightIndex(int row);
    int getTopIndex() const { return topIndex; }
    int getVisibleCount() const { return visibleCount; }

    // Item font; the list's own copy of it gives the line height. False when it cannot be made
    // (the face, size and flags are still kept for items added later).
    bool setFont(const std::string& face, int size, int flags);
    // Height of the list's font, made first when there is none; 0 without any font.
    int getLineHeight();
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    plat::Color getTextColor() const { return textColor; }
    // The face, height and style flags the rows are drawn in.
    const std::string& getFontName() const { return fontName; }
    int getFontSize() const { return fontSize; }
    int getFontFlags() const { return fontFlags; }
    plat::Color getHlTextColor() const { return hlTextColor; }
    VerticalPlacement getVerticalPlacement() const { return verticalPlacement; }
    HorizontalPlacement getHorizontalPlacement() const { return horizontalPlacement; }
    // The marquee's pace; 0 while the marquee is off.
    int getMarqueePace() const { return fMarquee ? marqueePace : 0; }
    // Left, right, top, bottom.
    std::array<int, 4> getMargins() const { return {marginLeft, marginRight, marginTop, marginBottom}; }
    int getVerticalSpace() const { return verticalSpace; }
    int getVerticalPadding() const { return verticalPadding; }
    bool getAutoCenter() const { return fAutoCenter; }
    int getViewableItems() const { return viewableItems; }
    // The auto-scroll area's top and height; none while auto-scroll is off.
    std::optional<std::pair<int, int>> getAutoScrollArea() const
    {
        return fAutoScroll ? std::optional{std::pair{scrollTop, scrollHeight}} : std::nullopt;
    }
    bool setHlTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    // Background of the whole list; the picture is placed on the list.
    bool setBkImage(Image* image);
    bool setBkImage(ImageType type);
    // Highlight picture behind the highlighted row (given to the items added from now on).
    bool setHlImage(Image* image);
    bool setHlImage(ImageType type);
    Image* getHlImage() const { return hlImage; }
    // The scroll area between the arrow pictures and the number of whole rows it holds, counted
    // with the line height known by then (a font set or an item added; 0 otherwise).
    void setAutoScroll(bool on, int top, int height, ImageType downArrowType, ImageType upArrowType);
    Image* getUpArrow() const { return upArrow; }
    Image* getDownArrow() const { return downArrow; }

    bool setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal);
    void useMarquee(bool on, int pace);
    void setMargins(int left, int right, int top, int bottom);
    void setVerticalSpace(int space) { verticalSpace = space; }
    void setVerticalPadding(int padding) { verticalPadding = padding; }
    void setAutoCenter(bool on) { fAutoCenter = on; }
    void setViewableItems(int count) { viewableItems = count; }

private:
    int rowHeight() const { return lineHeight + verticalPadding; }
    // Height of k rows with the gaps between them.
    int rowsHeight(int k) const;
    bool scrolls() const { return fAutoScroll && visibleCount < getItems(); }
    int currentIndex() const { return topIndex + highlightIndex; }
    // Sizes and places the list for k rows around the middle of its screen or scroll area.
    void centre(int k);
    void styleRow(TextBox& row, bool highlighted);
    // The arrow of each end that has rows hidden beyond it.
    void renderArrows(plat::DeviceContext* hdc, unsigned long mask);

    std::vector<std::unique_ptr<ListBoxItem>> items;
    VerticalPlacement verticalPlacement = VERTICAL_CENTER;
    HorizontalPlacement horizontalPlacement = HORIZONTAL_LEFT;
    bool fMarquee = false;
    int marqueePace = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    std::string fontName = "Verdana";
    int fontSize = 16;
    int fontFlags = 0;
    std::unique_ptr<Font> font;
    plat::Color textColor = 0x00FFFFFF;
    plat::Color hlTextColor = 0;
    BackgroundBrush background;
    Image* bkImage = nullptr;   // pictures live in the container, which owns them
    Image* hlImage = nullptr;
    Image* upArrow = nullptr;
    Image* downArrow = nullptr;
    int viewableItems = 0;
    int verticalSpace = 0;
    int verticalPadding = 0;
    bool fAutoCenter = false;
    int highlightIndex = 0;
    int lineHeight = 0;
    bool fRestartMarquee = true;
    bool fAutoScroll = false;
    int scrollTop = 0;
    int scrollHeight = 0;
    int visibleCount = 0;
    int topIndex = 0;
};
