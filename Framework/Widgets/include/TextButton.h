#pragma once

#include "BackgroundBrush.h"
#include "ButtonPictures.h"
#include "Control.h"
#include "ImageType.h"
#include "TextAlignType.h"
#include "TextFont.h"

#include <optional>
#include <string>

// A label on a coloured field with a focus frame, or on a pair of pictures (normal, focused).
class TextButton : public Control {
public:
    TextButton();

    // The pictures or the framed field, then the label; 0, or -1 for a null context or no font.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    bool setText(const std::string& text);
    std::string getText() const { return text; }
    bool setFont(const std::string& face, int height, int flags);
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setTextColor(plat::Color color);
    // Left, centred or right label (always vertically centred); another value changes nothing.
    bool setTextPostion(TextAlignType position);
    unsigned getTextFormat() const { return textFormat; }
    // On: the field's colour (and a brush of it); off: no field.
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    // The normal picture at the button, which takes its size.
    bool setImage(ImageType type);
    // The focused picture at the button.
    bool setFocusedImage(ImageType type);
    // Both pictures. Always true; a picture that cannot be made is simply missing.
    bool setButtonImage(ImageType normal, ImageType focused);

private:
    void setMargins(int left, int right, int top, int bottom);
    // The focused or normal picture when both are set, else the field in its frame colour.
    void drawButttonImage(plat::DeviceContext* hdc, unsigned long mask);
    // The label inside the margins, on the field's colour when no pictures are drawn.
    void drawText(plat::DeviceContext* hdc, unsigned long mask);
    // The colour of the frame around the field.
    plat::Color frameColor(bool focused) const;

    TextFont font;
    plat::Color textColor = 0x00FFFFFF;
    int marginLeft = 2;
    int marginRight = 2;
    int marginTop = 2;
    int marginBottom = 2;
    ButtonPictures pictures{"TextButton"};
    bool fButtonImage = false;
    BackgroundBrush background;
    std::string text;
    unsigned textFormat;
    std::optional<plat::Color> bkColor; // none until setBkColor
};
