#pragma once

#include "BackgroundBrush.h"
#include "CheckBoxState.h"
#include "Control.h"
#include "ImageType.h"
#include "TextFont.h"

#include <array>
#include <string>

class Image;

// A two-state picture with a label beside it and a focus rectangle around the label. Its state
// changes only through setState (its handler toggles it).
class CheckBox : public Control {
public:
    CheckBox();

    // The state's picture, the label and, while focused, the focus rectangle; -1 without a
    // screen, for a null context or without a font.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves both state pictures along with the check box.
    void setPosition(int x, int y, bool animated) override;

    bool setState(CheckBoxState state);
    CheckBoxState getState() const { return state; }
    // The picture of a state, made in the container at the left edge, centred vertically; false
    // for a state other than the two or when it cannot be made.
    bool setImage(CheckBoxState state, ImageType type);
    Image* getImage(CheckBoxState state) const;
    bool setText(const std::string& text);
    std::string getText() const { return text; }
    // The font set on the box; null while it draws in the shared default font.
    const Font* getFont() const { return font.isOwned() ? font.get() : nullptr; }
    plat::Color getColor() const { return textColor; }
    std::optional<plat::Color> getBkColor() const { return background.color(); }
    bool setFont(const std::string& face, int height, int flags);
    // The label's and the focus rectangle's colour.
    bool setColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    // Height of the label word-wrapped beside the current picture; -1 without a font or context.
    int textHeight(plat::DeviceContext* hdc);
    // A one-pixel outline of the rectangle in the text colour.
    void focusText(plat::DeviceContext* hdc, plat::Rect rect);

private:
    Image* currentImage() const;
    int pictureWidth() const;

    std::array<Image*, 2> stateImages{}; // in the container, which owns them
    CheckBoxState state = CHECKBOX_UNCHECKED;
    TextFont font;
    plat::Color textColor = 0x00FFFFFF;
    std::string text;
    int textOffset = 4;
    BackgroundBrush background;
};
