#pragma once

#include "BackgroundBrush.h"
#include "Control.h"
#include "HorizontalPlacement.h"
#include "ImageType.h"
#include "TextFont.h"
#include "VerticalPlacement.h"

#include <array>
#include <string>

class Image;
class MarqueeAnimation;

// One text in one font and colour inside the control's rectangle: single-line or word-wrapped,
// placed inside four margins, with an end ellipsis, an optional solid or picture background and
// a marquee that scrolls a text that does not fit.
class TextBox : public Control {
public:
    TextBox();
    ~TextBox() override;

    // Clips to the whole control.
    bool create() override;
    // Draws background and text; always 0 (a running marquee asks for the next render itself).
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // With the animated flag and the marquee on, moves only the marquee text; otherwise moves the
    // background picture and the control.
    void setPosition(int x, int y, bool animated) override;

    // Stores the text; with the marquee on, decides whether it overflows and (re)starts or stops
    // the marquee. Always true.
    bool setText(const std::string& text);
    std::string getText() const { return text; }

    // A font from the font manager (owned); false keeps the old one.
    bool setFont(const std::string& face, int height, int flags);
    bool setTextColor(uint8_t red, uint8_t green, uint8_t blue);
    bool setTextColor(plat::Color color);
    plat::Color getTextColor() const { return textColor; }
    // The font set on the box; null while it draws in the shared default font.
    const Font* getFont() const { return font.isOwned() ? font.get() : nullptr; }
    std::optional<plat::Color> getBkColor() const { return background.color(); }
    // On: a solid background of that colour; off: no solid background (the colour is kept).
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    // A background picture, placed at the control and added to its container (which owns it);
    // false without a container or when the container refuses it. Null clears it (true).
    bool setBkImage(Image* image);
    // A background picture of a skin image made in the control's container.
    bool setBkImage(ImageType type);
    // Whether the background picture is drawn.
    void setBkImage(bool on) { fBkImage = on; }
    Image* getBkImage() const { return bkImage; }

    bool setPlacement(VerticalPlacement vertical, HorizontalPlacement horizontal);
    void useMultipleLines(bool on) { fSingleLine = !on; }
    bool usesMultipleLines() const { return !fSingleLine; }
    VerticalPlacement getVerticalPlacement() const { return verticalPlacement; }
    HorizontalPlacement getHorizontalPlacement() const { return horizontalPlacement; }
    void useEllipsis(bool on) { fEllipsis = on; }
    void setMargins(int left, int right, int top, int bottom);
    // Left, right, top, bottom.
    std::array<int, 4> getMargins() const { return {marginLeft, marginRight, marginTop, marginBottom}; }
    // Grow the control's height to its drawn text and draw unclipped (inside a scrolling control).
    void setScrollable(bool on, bool unused);
    bool isScrollable() const { return fScrollable; }
    // Trim word-wrapped text to whole lines, and centre the trimmed area.
    void setAutoAdjust(bool adjust, bool centre);
    bool getAutoAdjust() const { return fAutoAdjust; }
    bool getAutoAdjustCentre() const { return fAutoAdjustCenter; }

    // Marquee on or off; pace in milliseconds per 100 pixels of width (single line) or per 16
    // pixels of height (word-wrapped). Off stops a running marquee.
    void useMarquee(bool on, int pace);
    void stopMarquee();
    // Starts a marquee pass from the control's position; false unless the marquee is on and the
    // text overflows (and a pass can be measured).
    bool resetMarquee();
    bool isOverflowing() const { return fOverflow; }
    MarqueeAnimation* getMarquee() const { return marquee; }

    // Width of the text in the font; -1 for a null context, no font or a failed measurement.
    int textWidth(plat::DeviceContext* hdc);
    // Height of the text word-wrapped between the margins; -1 without a font or context.
    int textHeight(plat::DeviceContext* hdc);

private:
    bool marqueeRuns() const { return fMarquee && fOverflow; }
    // Decides fOverflow on the drawing context and starts or stops the marquee.
    void decideOverflow();
    // The text rectangle inside the margins.
    plat::Rect innerRect() const;
    // The DrawText flags of a render; trims area to whole lines when auto-adjusting.
    unsigned formatFlags(bool marqueeRunning, int lineHeight, plat::Rect& area) const;

    TextFont font;
    plat::Color textColor = 0x00FFFFFF;
    std::string text;
    std::string marqueeText;
    BackgroundBrush background;
    Image* bkImage = nullptr;
    bool fBkImage = true;
    VerticalPlacement verticalPlacement = VERTICAL_TOP;
    HorizontalPlacement horizontalPlacement = HORIZONTAL_LEFT;
    bool fSingleLine = true;
    bool fEllipsis = true;
    bool fScrollable = false;
    bool fMarquee = false;
    bool fOverflow = false;
    int marqueePace = 0;
    int marqueeX = 0;
    int marqueeY = 0;
    bool fAutoAdjust = true;
    bool fAutoAdjustCenter = true;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    MarqueeAnimation* marquee = nullptr; // owned by the control's animations
};
