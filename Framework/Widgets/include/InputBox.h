#pragma once

#include "BackgroundBrush.h"
#include "Control.h"
#include "TextFont.h"

#include <string>

// A one-line text entry field: a framed box with the text, a blinking cursor while it has its
// screen's focus, editing at the cursor, and a window that slides over a text longer than the
// box shows. Its owner delivers the keys.
class InputBox : public Control {
public:
    // The blink state shared by every input box: the cursor is drawn at the next focused render.
    static bool fBlink;

    InputBox();

    // Clips to the whole control.
    bool create() override;
    // Frame, inside, text and (every other render while focused) the cursor; 500 while focused
    // (the blink period), else 0; -1 for a null context or without a font.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    void setPosition(int x, int y, bool animated) override;

    // Inserts a character at the cursor unless the text is at its longest.
    void add(char c);
    // Erases the character before the cursor.
    void del();
    void left();
    void right();
    bool isLeftEnd() const { return cursorPosition == 0; }
    bool isRightEnd() const { return cursorPosition == GetTextLength(); }

    // The text, with the cursor at its end. Always true.
    bool setText(const std::string& text);
    std::string getText() const { return text; }
    int GetTextLength() const { return static_cast<int>(text.size()); }
    // Clamped to 0 .. the text's length.
    void setCursorPosition(int position);
    int getCursorPosition() const { return cursorPosition; }
    void setMaxTextInputLength(int length) { maxInputLength = length; }
    int getFirstVisible() const { return firstVisible; }
    int getMaxVisible() const { return maxVisible; }
    // A height above the control's or below 10 becomes 16; false keeps the old font.
    bool setFont(const std::string& face, int height, int flags);
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setTextColor(plat::Color color);
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    // Height of the text word-wrapped in the control's width; -1 without a font or context.
    int textHeight(plat::DeviceContext* hdc);
    // Width of the string in the font; -1 for a null context, no font or a failed measurement.
    int textWidth(plat::DeviceContext* hdc, const std::string& text);

protected:
    // Whether the text fills the box (maxVisible characters or more); below that the window
    // goes back to the start.
    bool isOverRect();
    // How many characters the box shows, from the width of a digit; 0 (maxVisible kept) when
    // that cannot be worked out.
    int getMaxLength(plat::DeviceContext* hdc);

private:
    // The characters from firstVisible on, at most count of them.
    std::string visiblePart(int count) const;

    TextFont font;
    plat::Color textColor = 0;
    std::string text;
    BackgroundBrush background;
    int cursorPosition = 0;
    int maxVisible = 127;
    int firstVisible = 0;
    bool fOverflow = false;
    int maxInputLength = 50;
};
