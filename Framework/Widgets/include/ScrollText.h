#pragma once

#include "ScrollableEx.h"

#include <string>

class TextBox;

// A ScrollableEx over a word-wrapped text box that it makes itself.
class ScrollText : public ScrollableEx {
public:
    ScrollText();

    // Makes the child text box (a second create replaces the first child); false when it cannot.
    bool create() override;
    // Sizes the child to its wrapped text and works out the bar; call it after the text is set.
    bool setUpControl() override;
    // One step, with the slider following.
    void up() override;
    void down() override;

    // The child's text; the child becomes word-wrapped.
    void setText(const std::string& text);
    std::string getText() const;
    bool setFont(const std::string& face, int height, int flags);
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    TextBox* getTextBox() const { return textBox; }

private:
    TextBox* textBox = nullptr; // in the container, which owns it
};
