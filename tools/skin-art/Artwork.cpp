/*
 * Draws the skin's pictures in code and returns them sorted by resource id. drawSkin walks a table
 * of pieces, each with an id, a name, a pixel size, a kind and a paint function, and runs that
 * function on a new canvas of that size. Many painters measure the canvas, so one function serves
 * several sizes, while the guide frames take their layout from GuideFrame constants. The kind
 * decides the last step: opaque pictures get full alpha, keyed ones are blended onto the channel
 * column's colour, and alpha ones keep the alpha they were painted with.
 */
#include "Artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "Canvas.h"

namespace {

using plat::DT_CENTER;
using plat::DT_RIGHT;
using plat::DT_SINGLELINE;
using plat::DT_VCENTER;
using plat::Rect;

// One palette for every picture.
constexpr Argb kBlack = rgbHex(0x000000);
constexpr Argb kWhite = rgbHex(0xFFFFFF);
constexpr Argb kNavyDeep = rgbHex(0x07142B);
constexpr Argb kNavy = rgbHex(0x0E2550);
constexpr Argb kNavyMid = rgbHex(0x16376F);
constexpr Argb kAzure = rgbHex(0x2F8FEA);
constexpr Argb kAzureDark = rgbHex(0x1A5FB0);
constexpr Argb kAzureLight = rgbHex(0x8CCBFF);
constexpr Argb kOrange = rgbHex(0xFF8A1F);
constexpr Argb kOrangeDeep = rgbHex(0xE0600A);
constexpr Argb kSilverLight = rgbHex(0xE8ECF1);
// keyOut blends the icons' soft edges onto this colour, and the rows of frameLeft end in it, so
// the two uses have to change together or the icons get a visible fringe.
constexpr Argb kSilver = rgbHex(0xDCE2EA);
constexpr Argb kSilverDark = rgbHex(0xC3CBD6);
constexpr Argb kRowLine = rgbHex(0x9AA6B5);
constexpr Argb kPanel = rgbHex(0x08142A);
constexpr Argb kTeal = rgbHex(0x1F8A8A);
constexpr Argb kTealDeep = rgbHex(0x0F5A5A);
constexpr Argb kTealLight = rgbHex(0x35C3C3);

// Matches the height of 26 written out in the table for the guide slices and dividers. The side
// frames are whole multiples of it: 156 is six rows, 130 five, 104 four and 78 three.
constexpr int kRowHeight = 26;

// ---- Shared motifs -------------------------------------------------------------------------

// The brand mark: a rounded screen with a play triangle, size x size at (x, y).
void logoMark(Canvas& c, double x, double y, double size) {
    // The screen takes the upper 82 percent of the square and the foot a bar below it. At size 20
    // the screen is 16.4 high and the foot runs from 17.2 to 18.8.
    const double r = size * 0.22;
    c.fillRoundRect(x, y, x + size, y + size * 0.82, r, vertical(y, kAzureLight, y + size, kAzureDark));
    // The darker inner shape is laid over the blue one and leaves a rim 9 percent of the size
    // wide.
    const double inset = size * 0.09;
    c.fillRoundRect(x + inset, y + inset, x + size - inset, y + size * 0.82 - inset, r * 0.7,
                    vertical(y, kNavyMid, y + size, kNavyDeep));
    const double cx = x + size * 0.52;
    // Half of 0.82, so the triangle is centred on the screen and not on the whole square with its
    // foot.
    const double cy = y + size * 0.41;
    const double t = size * 0.2;
    c.fillPolygon({{cx - t * 0.8, cy - t}, {cx + t, cy}, {cx - t * 0.8, cy + t}}, vertical(cy - t, kOrange, cy + t, kOrangeDeep));
    c.fillRect(x + size * 0.3, y + size * 0.86, x + size * 0.7, y + size * 0.94, solid(kAzureLight));
}

// Mark and "Zorvetta" side by side, centred on cx, text cell height h.
void wordmark(Canvas& c, double cx, double top, int h, Argb textColor = kWhite) {
    const double mark = h * 1.1;
    const int textW = c.textWidth("Zorvetta", h, true);
    // At h 18 the mark is 19.8 wide and the gap 6.3, so the total is 26.1 plus the measured text.
    // The text has to be measured first, because the left edge follows from the total.
    const double total = mark + h * 0.35 + textW;
    const double x = cx - total / 2;
    logoMark(c, x, top, mark);
    const int tx = static_cast<int>(std::lround(x + mark + h * 0.35));
    // 0.41 of the mark is the middle of its screen, so the text lines up with the screen and
    // ignores the foot.
    c.text("Zorvetta", Rect::ofSize(tx, static_cast<int>(top + mark * 0.41 - h / 2.0), textW + 4, h), h, true, textColor,
           DT_SINGLELINE);
}

// half is half the base; the depth is 1.24 times half, so a half of 5 gives a base of 10 and a
// depth of 6.2. (cx, cy) is the centre of the bounding box. A direction other than u, d or l
// points right.
void triangle(Canvas& c, double cx, double cy, double half, char direction, const Paint& paint) {
    const double a = half;
    const double b = half * 0.62;
    switch (direction) {
    case 'u': c.fillPolygon({{cx - a, cy + b}, {cx, cy - b}, {cx + a, cy + b}}, paint); break;
    case 'd': c.fillPolygon({{cx - a, cy - b}, {cx + a, cy - b}, {cx, cy + b}}, paint); break;
    case 'l': c.fillPolygon({{cx + b, cy - a}, {cx + b, cy + a}, {cx - b, cy}}, paint); break;
    default: c.fillPolygon({{cx - b, cy - a}, {cx - b, cy + a}, {cx + b, cy}}, paint); break;
    }
}

// A horizontal band with a 1-pixel highlight on top and a darker last row.
void band(Canvas& c, double y0, double y1, Argb top, Argb bottom, Argb highlight, Argb shadow) {
    // The gradient goes down first, since the two edge lines are painted over its first and last
    // rows.
    c.fillRect(0, y0, c.width(), y1, vertical(y0, top, y1, bottom));
    c.fillRect(0, y0, c.width(), y0 + 1, solid(highlight));
    c.fillRect(0, y1 - 1, c.width(), y1, solid(shadow));
}

// ---- Guide cells and dividers --------------------------------------------------------------

struct CellColors {
    // The colours that band takes, in the same order: the gradient's two ends, then the first and
    // the last row.
    Argb top, bottom, highlight, shadow;
};
constexpr CellColors kNormalCell{rgbHex(0x1D4F91), rgbHex(0x123466), rgbHex(0x3A6DB0), rgbHex(0x08162E)};
constexpr CellColors kPremiumCell{rgbHex(0x4A525E), rgbHex(0x2F353E), rgbHex(0x68707C), rgbHex(0x15181D)};
constexpr CellColors kSelectedCell{rgbHex(0x3FA2F5), rgbHex(0x1E6FC4), rgbHex(0x8CCBFF), rgbHex(0x0B2E5A)};
constexpr CellColors kSelectedPremiumCell{rgbHex(0x9B5FD6), rgbHex(0x6A34A6), rgbHex(0xC49BEF), rgbHex(0x2C1247)};
constexpr CellColors kAudioCell{kTeal, kTealDeep, rgbHex(0x5CCFCF), rgbHex(0x083636)};

// Every column of a cell is the same, so the grid can stretch a slice's first column.
void cellSlice(Canvas& c, const CellColors& cell) { band(c, 0, c.height(), cell.top, cell.bottom, cell.highlight, cell.shadow); }

// Paints one column. Its first pixel is half the cell's highlight and its last is the cell's
// shadow, so the light and dark lines of the neighbouring cells run on across the divider.
void divider(Canvas& c, Argb color, const CellColors& cell) {
    c.fillRect(0, 0, 1, c.height(), solid(color));
    c.set(0, 0, mix(color, cell.highlight, 0.5));
    c.set(0, c.height() - 1, cell.shadow);
}

// ---- Guide frames --------------------------------------------------------------------------

// Where the parts of one guide view's frame go, in the frame pictures' own pixels.
struct GuideFrame {
    // In the three views with a top frame, crumbY + crumbH equals headerY, so the light band
    // starts right under the breadcrumb band: 82 + 15 = 97 in portrait.
    int width;        // the view's width
    int descY, descH; // description panel
    int crumbY, crumbH;
    int headerY;      // light band under the time labels, down to the grid top
    int gridTop;      // the top frame's height
    int leftWidth;    // channel column, up to the grid's left edge
    int sideHeight;   // height of the side frames (the rows)
    int bottomHeight;
    // These may reach past the side frame, as the -1 in landscape does; frameRight cuts them to
    // the frame before it centres the arrows.
    int upY0, upY1, downY0, downY1;  // tap areas of the arrows, relative to the side frames
};

constexpr GuideFrame kPortrait{240, 28, 48, 82, 15, 97, 101, 57, 156, 11, 4, 78, 78, 152};
constexpr GuideFrame kLandscape{320, 17, 28, 52, 15, 67, 72, 59, 104, 12, -1, 48, 49, 98};
constexpr GuideFrame kSquare320{320, 25, 50, 85, 15, 100, 106, 59, 130, 14, -1, 64, 65, 125};
// The mini views have no top frame, so its measurements are 0. They must stay paired with hasTop
// false, or a picture of height 0 would be asked for.
constexpr GuideFrame kMiniPortrait{240, 0, 0, 0, 0, 0, 0, 57, 78, 10, 0, 38, 38, 76};
constexpr GuideFrame kMiniLandscape{320, 0, 0, 0, 0, 0, 0, 59, 78, 10, 0, 49, 38, 87};

void frameTop(Canvas& c, const GuideFrame& g) {
    const int w = c.width();
    // The base colour stays visible where no later band covers it, such as rows 76 to 81 in
    // portrait, between the description panel and the breadcrumb band.
    c.fillRect(0, 0, w, g.gridTop, solid(kNavy));
    // brand strip
    c.fillRect(0, 0, w, g.descY, vertical(0, kNavyMid, g.descY, kNavy));
    c.fillRect(0, 0, w, 1, solid(rgbHex(0x2F5B99)));
    // The mark follows the height of the brand strip but does not go below 10: 22 in portrait, 19
    // in the square view and 11 in landscape.
    const int markH = std::max(10, g.descY - 6);
    logoMark(c, 5, (g.descY - markH) / 2.0 + 0.5, markH);
    // Capped at 14, and smaller where the strip is low: the 17-pixel strip in landscape gives 13.
    const int textH = std::min(14, g.descY - 4);
    c.text("Zorvetta", Rect::ofSize(8 + markH, 0, 120, g.descY), textH, true, kWhite, DT_SINGLELINE | DT_VCENTER);
    c.text("TV GUIDE", Rect::ofSize(w - 108, 0, 100, g.descY), std::min(11, textH), true, kAzureLight,
           DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    // description panel
    c.fillRect(0, g.descY, w, g.descY + g.descH, solid(kPanel));
    c.fillRect(0, g.descY, w, g.descY + 1, solid(rgbHex(0x1B3A66)));
    c.fillRect(0, g.descY + g.descH - 1, w, g.descY + g.descH, solid(rgbHex(0x1B3A66)));
    // breadcrumb band
    c.fillRect(0, g.crumbY, w, g.crumbY + g.crumbH, vertical(g.crumbY, rgbHex(0x1B4C8F), g.crumbY + g.crumbH, rgbHex(0x123466)));
    c.fillRect(0, g.crumbY, w, g.crumbY + 1, solid(rgbHex(0x3A6DB0)));
    // time header band, continued over the first row by the top shading
    c.fillRect(0, g.headerY, w, g.gridTop, vertical(g.headerY, kSilverLight, g.gridTop, kSilver));
}

// Four nearly solid rows and two fading ones carry the header's silver over the first grid row.
// frameTop ends its gradient in the same kSilver, so there is no seam between the two. Rows past
// the sixth would repeat the faintest value.
void frameTopAlpha(Canvas& c) {
    const int alphas[] = {235, 235, 235, 235, 140, 50};
    for (int y = 0; y < c.height(); ++y) c.fillRect(0, y, c.width(), y + 1, solid(withAlpha(kSilver, alphas[std::min(y, 5)])));
}

void frameLeft(Canvas& c, const GuideFrame& g) {
    for (int top = 0; top < c.height(); top += kRowHeight) {
        // Cuts off a last row that does not fit. The present heights are whole multiples of the
        // row height, so nothing is cut for them.
        const int bottom = std::min(top + kRowHeight, c.height());
        c.fillRect(0, top, g.leftWidth, bottom, vertical(top, kSilverLight, bottom, kSilver));
        // Painted over the row's left part before the two lines below, which therefore run across
        // the full column.
        c.fillRect(0, top, 18, bottom, vertical(top, kSilver, bottom, kSilverDark));  // the channel number
        c.fillRect(0, top, g.leftWidth, top + 1, solid(kWhite));
        c.fillRect(0, bottom - 1, g.leftWidth, bottom, solid(kRowLine));
    }
    // Drawn after the loop so that the separator and the dark edge towards the grid run unbroken
    // through the row lines.
    c.fillRect(18, 0, 19, c.height(), solid(withAlpha(kRowLine, 140)));
    c.fillRect(g.leftWidth - 1, 0, g.leftWidth, c.height(), solid(kNavyDeep));
}

void frameRight(Canvas& c, const GuideFrame& g) {
    const int h = c.height();
    c.fillRect(0, 0, c.width(), h, horizontal(0, kNavyMid, c.width(), kNavyDeep));
    c.fillRect(0, 0, 1, h, solid(kNavyDeep));
    // Column 5 is the middle of the 11-pixel frame, and the arrows are centred on the same 5.5.
    // The track comes first, so the arrows cover it.
    c.fillRect(5, 2, 6, h - 2, solid(withAlpha(kAzure, 70)));  // the track
    // Centres an arrow in the visible part of its tap area. The landscape area from -1 to 48
    // becomes 0 to 48, centre 24; the mini landscape one from 38 to 87 is cut at the height of 78,
    // centre 58.
    auto centre = [h](int y0, int y1) { return (std::max(0, y0) + std::min(h, y1)) / 2.0; };
    const Paint arrow = vertical(0, kWhite, h, kAzureLight);
    triangle(c, 5.5, centre(g.upY0, g.upY1), 4, 'u', arrow);
    triangle(c, 5.5, centre(g.downY0, g.downY1), 4, 'd', arrow);
}

void frameBottom(Canvas& c) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, kNavyMid, h, kNavyDeep));
    c.fillRect(0, 0, w, 1, solid(kAzure));
    c.fillRect(w / 2, 3, w / 2 + 1, h - 2, solid(withAlpha(kAzure, 90)));
    // The top row is the bright line, so the arrows are centred in what is left: at height 11 that
    // gives 6 and not 5.5.
    const double cy = (h + 1) / 2.0;
    const Paint arrow = solid(kAzureLight);
    // Keeps the arrow inside a low bar; the present heights of 10 to 14 come out at the full 4.
    triangle(c, 12, cy, std::min(4.0, h / 2.0 - 1), 'l', arrow);
    triangle(c, w - 12, cy, std::min(4.0, h / 2.0 - 1), 'r', arrow);
}

// Soft shadows that the grid's edges take from the frame; `towards` says where it darkens.
void shadow(Canvas& c, char towards) {
    const int w = c.width();
    const int h = c.height();
    // Paints strips one pixel wide, across for l and r and downwards otherwise.
    for (int i = 0; i < (towards == 'l' || towards == 'r' ? w : h); ++i) {
        const int n = towards == 'l' || towards == 'r' ? w : h;
        const bool nearEdge = towards == 'l' || towards == 'u';
        // The alpha reaches 120 at the dark edge and falls in equal steps. A 5-pixel strip towards
        // r gets 24, 48, 72, 96 and 120, and towards l the same values reversed.
        const int alpha = static_cast<int>(std::lround(120.0 * (nearEdge ? n - i : i + 1) / n));
        if (towards == 'l' || towards == 'r') c.fillRect(i, 0, i + 1, h, solid(withAlpha(kBlack, alpha)));
        else c.fillRect(0, i, w, i + 1, solid(withAlpha(kBlack, alpha)));
    }
}

// ---- Channel icons (drawn on the channel column, colour-keyed) -----------------------------

void iconFolder(Canvas& c) {
    // The outline is a shape one pixel larger beneath the coloured one. The tab goes down first
    // and reaches to row 8, so the body, which starts at 6, overlaps it without a gap.
    const Argb outline = rgbHex(0xA8680F);
    c.fillRoundRect(3, 3, 15, 8, 1.5, solid(outline));
    c.fillRoundRect(4, 4, 14, 8, 1, solid(rgbHex(0xF4B63F)));
    c.fillRoundRect(3, 6, 28, 19, 2, solid(outline));
    c.fillRoundRect(4, 7, 27, 18, 1.5, vertical(7, rgbHex(0xFFDB7A), 18, rgbHex(0xF0A52A)));
    c.fillRect(4, 7, 27, 8, solid(rgbHex(0xFFF0C0)));
}

void iconClip(Canvas& c) {
    c.fillRoundRect(2, 2, 29, 19, 2.5, vertical(2, rgbHex(0x2A3547), 19, rgbHex(0x101722)));
    // Six holes along the top and six along the bottom, 2 wide and 4 apart, from 5 to 25.
    for (int x = 5; x < 27; x += 4) {
        c.fillRect(x, 3.5, x + 2, 5.5, solid(kSilverDark));
        c.fillRect(x, 15.5, x + 2, 17.5, solid(kSilverDark));
    }
    triangle(c, 16, 10.5, 4.5, 'r', vertical(6, kOrange, 15, kOrangeDeep));
}

void iconGeneric(Canvas& c) {
    c.fillRoundRect(3, 1, 28, 17, 3, solid(rgbHex(0x1A2433)));
    c.fillRoundRect(5, 3, 26, 15, 2, vertical(3, kAzureLight, 15, kAzureDark));
    c.fillRect(6, 4, 25, 6, solid(withAlpha(kWhite, 90)));
    // The post starts inside the case, whose lower edge is at 17 on the outline, and overlaps the
    // foot at 18.5, so the three parts read as one shape.
    c.fillRect(13, 17, 18, 19, solid(rgbHex(0x1A2433)));
    c.fillRoundRect(9, 18.5, 22, 20.5, 1, solid(rgbHex(0x1A2433)));
}

void iconBack(Canvas& c) {
    // Two circles with the same centre, one pixel apart in radius, leave a dark rim around the
    // disc.
    c.fillCircle(15.5, 10.5, 9.5, solid(kAzureDark));
    c.fillCircle(15.5, 10.5, 8.5, vertical(2, kAzureLight, 19, kAzure));
    // Seven corners make a left-pointing arrow: the tip at 9, the head's back at 15 and the shaft
    // up to 21.5, symmetric about the disc's centre line at 10.5.
    c.fillPolygon({{9, 10.5}, {15, 5}, {15, 8.5}, {21.5, 8.5}, {21.5, 12.5}, {15, 12.5}, {15, 16}}, solid(kWhite));
}

// ---- Bars, buttons, boxes ------------------------------------------------------------------

void titleBar(Canvas& c, const char* title) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, kNavyMid, h, kNavyDeep));
    c.fillRect(0, 0, w, 1, solid(rgbHex(0x3A6DB0)));
    c.fillRect(0, h - 2, w, h, horizontal(0, kAzure, w, kAzureDark));
    c.fillRect(0, 3, 4, h - 5, solid(kOrange));
    // The text box ends at w - 38, which leaves 8 pixels before the mark at w - 30.
    c.text(title, Rect::ofSize(12, 0, w - 50, h - 2), 16, true, kWhite, DT_SINGLELINE | DT_VCENTER);
    logoMark(c, w - 30, 5, 20);
}

void footer(Canvas& c) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, kNavy, h, kBlack));
    c.fillRect(0, 0, w, 1, horizontal(0, kAzureDark, w, kAzure));
    // The text box ends 6 pixels before the right edge. Both footer heights in the table, 16 and
    // 20, give the capped text size of 11.
    c.text("Zorvetta Mobile TV", Rect::ofSize(0, 1, w - 6, h - 1), std::min(11, h - 5), false, rgbHex(0x6F8CB5),
           DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void pillButton(Canvas& c) {
    const double w = c.width();
    const double h = c.height();
    // A radius of half the height turns the ends into semicircles. The second shape, a pixel
    // smaller on each side with its radius reduced to match, leaves an even rim.
    c.fillRoundRect(0, 0, w, h, h / 2, solid(kAzureLight));
    c.fillRoundRect(1, 1, w - 1, h - 1, h / 2 - 1, vertical(1, rgbHex(0x3FA2F5), h - 1, kAzureDark));
    // A faint white layer over the upper half gives the gloss; it has to come after the body.
    c.fillRoundRect(3, 2, w - 3, h / 2, h / 4, solid(withAlpha(kWhite, 45)));
}

// The two halves of the purchase screens' button pair. The right half keeps a straight first
// column (the grid stretches it for audio-only cells), so only its outer side is rounded.
void halfButton(Canvas& c, bool right, bool focused) {
    const double w = c.width();
    const double h = c.height();
    // Without focus the button uses the audio cell's colours, so the stretched column of the right
    // half looks like an audio-only cell in the grid.
    const CellColors body = focused ? CellColors{kTealLight, rgbHex(0x178A8A), rgbHex(0xA8F0F0), rgbHex(0x0A4A4A)} : kAudioCell;
    const double r = 9;
    // The shape reaches r + 1 = 10 pixels past the inner edge, so the two corners on that side
    // fall outside the canvas and the edge stays straight. A left half 114 wide is drawn as 124.
    const Shape rounded = right ? roundRect(-r - 1, 0, w, h, r) : roundRect(0, 0, w + r + 1, h, r);
    c.fill(rounded, {0, 0, w, h}, vertical(0, body.top, h, body.bottom));
    // Taking the rows from 1 down out of the shape leaves just its first row, so the highlight
    // stops where the corner curves away. The shadow is made the same way from the last row.
    c.fill(subtract(rounded, rect(0, 1, w, h)), {0, 0, w, 1}, solid(body.highlight));
    c.fill(subtract(rounded, rect(0, 0, w, h - 1)), {0, h - 1, w, h}, solid(body.shadow));
    if (focused) {
        // The inner shape also runs past the inner edge, so the white focus ring has three sides
        // and stays open where the two halves meet.
        const Shape inner = right ? roundRect(-r, 1, w - 1, h - 1, r - 1) : roundRect(1, 1, w + r, h - 1, r - 1);
        c.fill(subtract(rounded, inner), {0, 0, w, h}, solid(kWhite));
    }
    triangle(c, right ? w - 12 : 12, h / 2, 5, right ? 'r' : 'l', solid(focused ? kWhite : rgbHex(0xBDEFEF)));
}

void menuFocus(Canvas& c) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, rgbHex(0xEAF5FF), h, rgbHex(0x9FD0FF)));
    c.fillRect(0, 0, w, 1, solid(kWhite));
    c.fillRect(0, h - 1, w, h, solid(kAzure));
    // Painted last, so the orange marker covers the ends of the top and bottom lines.
    c.fillRect(0, 0, 4, h, vertical(0, kOrange, h, kOrangeDeep));
}

void checkBox(Canvas& c, bool checked) {
    // The coordinates are fixed for the 20 by 20 picture in the table. The one-pixel margin keeps
    // the canvas colour, which is black for this opaque piece.
    c.fillRoundRect(1, 1, 19, 19, 4, solid(checked ? kAzureLight : kSilverDark));
    c.fillRoundRect(2.5, 2.5, 17.5, 17.5, 3, checked ? vertical(2, kAzure, 18, kAzureDark) : vertical(2, rgbHex(0x1A2433), 18, rgbHex(0x0B1220)));
    if (checked) c.fillPolygon({{5, 10}, {7.5, 7.5}, {9, 9.5}, {14, 4.5}, {16, 7}, {9, 14.5}}, solid(kWhite));
}

void scrollArrow(Canvas& c, char direction) {
    c.fillRoundRect(0, 0, c.width(), c.height(), 3, solid(rgbHex(0x10213F)));
    triangle(c, c.width() / 2.0, c.height() / 2.0, 5, direction, vertical(0, kAzureLight, c.height(), kAzure));
}

// Painted both as a background of its own and under the pieces of the sweeping indicator, so a
// change here shows in both.
void progressTrack(Canvas& c) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, rgbHex(0x050B18), h, kNavy));
    c.fillRect(0, 0, w, 1, solid(kBlack));
}

void progressFill(Canvas& c) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, kAzureLight, h, kAzureDark));
    c.fillRect(0, 0, w, 1, solid(rgbHex(0xD6EEFF)));
}

// A glowing piece of the sweeping indicator, brightest at its outer end.
void cylonPiece(Canvas& c, bool left) {
    const int w = c.width();
    const int h = c.height();
    // The track goes down first at the same height as cylonBg in the table, so the rows above and
    // below the glow match the background that the piece moves over.
    progressTrack(c);
    const Paint glow = horizontal(0, left ? kAzureLight : kNavyMid, w, left ? kNavyMid : kAzureLight);
    c.fillRoundRect(0, 1, w, h - 1, (h - 2) / 2.0, glow);
    // A 5-pixel bright spot, one pixel in from the outer end: columns 1 to 5 on the left piece and
    // the mirror image on the right.
    c.fillRect(left ? 1 : w - 6, 3, left ? 6 : w - 1, h - 3, solid(withAlpha(kWhite, 150)));
}

// ---- Screens -------------------------------------------------------------------------------

// A dark backdrop with a navy glow in the middle that fades to pure black before the corners,
// so pictures with black around them (the list arrows) sit on it seamlessly.
void glowBackdrop(Canvas& c, double cx, double cy, double radius) {
    c.fillRect(0, 0, c.width(), c.height(), [=](double x, double y) {
        // Vertical distance counts 1.2 times, so the glow is wider than it is high.
        const double d = std::hypot(x - cx, (y - cy) * 1.2) / radius;
        // Squaring d keeps the middle bright: halfway out the colour is only a quarter of the way
        // to black. From the radius outwards it is pure black.
        return d >= 1 ? kBlack : mix(rgbHex(0x10264D), kBlack, d * d);
    });
}

void splash(Canvas& c) {
    const double w = c.width();
    const double h = c.height() - 10;  // the progress indicator runs along the bottom
    glowBackdrop(c, w / 2, h * 0.45, std::hypot(w, h) * 0.62);
    // On the 240 by 268 picture h is 258, so the mark is 81.6 wide and starts at row 41.
    const double mark = std::min(w, h) * 0.34;
    logoMark(c, (w - mark) / 2, h * 0.16, mark);
    const int big = h > 200 ? 30 : 26;
    // The title is placed from the same h and mark as the logo, so it stays below it at the other
    // sizes. For 240 by 268 it starts at row 125, and the line below it at 157.
    c.text("Zorvetta", Rect::ofSize(0, static_cast<int>(h * 0.2 + mark * 0.9), static_cast<int>(w), big), big, true, kWhite,
           DT_SINGLELINE | DT_CENTER);
    c.text("Mobile TV", Rect::ofSize(0, static_cast<int>(h * 0.2 + mark * 0.9) + big + 2, static_cast<int>(w), 15), 15, false,
           kAzureLight, DT_SINGLELINE | DT_CENTER);
    c.text("Signing in...", Rect::ofSize(0, static_cast<int>(h) - 18, static_cast<int>(w), 13), 12, false, rgbHex(0x6F8CB5),
           DT_SINGLELINE | DT_CENTER);
}

// The main menu: a header with the brand, the list area, a closing band. listTop and listBottom
// are where the list and its arrows may go.
void menuBackground(Canvas& c, int listTop, int listBottom) {
    const int w = c.width();
    const int h = c.height();
    // The distance from the glow's centre to a point 16 pixels in from the side and 4 in from the
    // list's top, with the same 1.2 weighting as glowBackdrop. A radius 2 smaller makes that point
    // black already: for the 240 by 268 menu the distance is about 165.7.
    const double cornerDistance = std::hypot(w / 2.0 - 16, ((listBottom - listTop) / 2.0 - 4) * 1.2);
    glowBackdrop(c, w / 2.0, (listTop + listBottom) / 2.0, cornerDistance - 2);
    const int headerH = listTop - 4;
    // The header and the closing band cover the glow, which was painted over the whole picture.
    c.fillRect(0, 0, w, headerH, vertical(0, kNavyMid, headerH, kNavyDeep));
    c.fillRect(0, headerH, w, headerH + 1, horizontal(0, kAzure, w, kAzureDark));
    logoMark(c, 6, 3, headerH - 6);
    c.text("Zorvetta", Rect::ofSize(12 + headerH - 6, 0, 120, headerH), std::min(15, headerH - 6), true, kWhite,
           DT_SINGLELINE | DT_VCENTER);
    c.text("Shortcuts", Rect::ofSize(w - 106, 0, 100, headerH), 12, false, kAzureLight, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    const int bandTop = listBottom + 1;
    // The closing band is left out when the list reaches the bottom of the picture.
    if (bandTop < h) {
        c.fillRect(0, bandTop, w, h, vertical(bandTop, kNavy, h, kBlack));
        c.fillRect(0, bandTop, w, bandTop + 1, horizontal(0, kAzureDark, w, kAzure));
    }
}

void activity(Canvas& c, bool logo) {
    const int w = c.width();
    const int h = c.height();
    c.fillRect(0, 0, w, h, vertical(0, kNavy, h, rgbHex(0x050B18)));
    c.fillRect(0, 0, w, 26, vertical(0, kNavyMid, 26, kNavy));
    c.fillRect(0, 0, w, 1, solid(rgbHex(0x3A6DB0)));
    c.fillRect(0, 26, w, 27, horizontal(0, kAzure, w, kAzureDark));
    c.fillRoundRect(1, 3, 17, 23, 3, solid(kNavyDeep));   // channel number badge
    c.fillRoundRect(19, 1, 57, 25, 3, solid(kSilverDark)); // well for the channel's logo
    c.fillRoundRect(20, 2, 56, 24, 2.5, vertical(2, kSilverLight, 24, kSilver));
    if (logo) {
        // Centres the mark between the header line and the caption. At height 88 it starts at 44.5
        // and is 19.8 high, ending at 64.3, while the caption begins at 68.
        wordmark(c, w / 2.0, 27 + (h - 33 - 20) / 2.0, 18);
        c.text("Mobile TV", Rect::ofSize(0, h - 20, w, 12), 11, false, kAzureLight, DT_SINGLELINE | DT_CENTER);
    } else {
        // Without the logo a faint panel takes the place of the wordmark and caption.
        c.fillRoundRect(5, 31, w - 5, h - 9, 5, solid(withAlpha(kAzure, 28)));
    }
}

// ---- The table of pictures -----------------------------------------------------------------

enum class Kind { Opaque, Alpha, Keyed };

// One row of the table. paint runs after pieces has returned, so whatever it captures has to be
// held by value or live as long as the program.
struct Piece {
    int resourceId;
    std::string name;
    int width, height;
    Kind kind;
    std::function<void(Canvas&)> paint;
};

// The frame around the guide in one view: bottom, left, right and (unless it has none) top, each
// with its shadow. The names are "frame" + side + infix + ("Alpha" for the shadow) + suffix.
struct FrameSet {
    // A reference, which is fine for the constants above because they live as long as the program.
    const GuideFrame& frame;
    const char* infix;
    const char* suffix;
    // The mini sets give six ids; the last two are then 0 and go unread because hasTop is false.
    std::array<int, 8> ids; // bottom, its shadow, left, its shadow, right, its shadow, top, its shadow
    bool hasTop;
};

void addFrameSet(std::vector<Piece>& out, const FrameSet& set) {
    const GuideFrame& g = set.frame;
    // For the mini landscape view, the left shadow becomes "frameLeftMiniAlphaLand".
    auto name = [&set](const char* side, bool shadowed) {
        return std::string("frame") + side + set.infix + (shadowed ? "Alpha" : "") + set.suffix;
    };
    // Returns a painter with the direction stored in it, since the painter runs long after this
    // function has ended.
    auto shade = [](char towards) { return [towards](Canvas& c) { shadow(c, towards); }; };
    const auto& id = set.ids;
    out.push_back({id[0], name("Bottom", false), g.width, g.bottomHeight, Kind::Opaque, frameBottom});
    out.push_back({id[1], name("Bottom", true), g.width, 5, Kind::Alpha, shade('d')});
    // Capturing g copies the layout into the painter, although g itself is a reference.
    out.push_back({id[2], name("Left", false), g.leftWidth, g.sideHeight, Kind::Opaque,
                   [g](Canvas& c) { frameLeft(c, g); }});
    out.push_back({id[3], name("Left", true), 5, g.sideHeight, Kind::Alpha, shade('l')});
    out.push_back({id[4], name("Right", false), 11, g.sideHeight, Kind::Opaque, [g](Canvas& c) { frameRight(c, g); }});
    out.push_back({id[5], name("Right", true), 5, g.sideHeight, Kind::Alpha, shade('r')});
    if (!set.hasTop) return;
    out.push_back({id[6], name("Top", false), g.width, g.gridTop, Kind::Opaque, [g](Canvas& c) { frameTop(c, g); }});
    out.push_back({id[7], name("Top", true), g.width, 6, Kind::Alpha, frameTopAlpha});
}

std::vector<Piece> pieces() {
    using K = Kind;
    // These helpers build painters for pictures that share a drawing but differ in colours, text
    // or layout. They capture by value because the painters outlive this function.
    auto cell = [](CellColors colors) { return [colors](Canvas& c) { cellSlice(c, colors); }; };
    auto line = [](Argb color, CellColors colors) { return [=](Canvas& c) { divider(c, color, colors); }; };
    auto title = [](const char* text) { return [text](Canvas& c) { titleBar(c, text); }; };
    auto half = [](bool r, bool f) { return [=](Canvas& c) { halfButton(c, r, f); }; };
    // The two numbers are the list's top and bottom rows, and they have to suit the picture's
    // height in the same table row.
    auto menu = [](int t, int b) { return [=](Canvas& c) { menuBackground(c, t, b); }; };

    std::vector<Piece> out{
        {102, "dividerDarkBlue", 1, 26, K::Opaque, line(rgbHex(0x0A1C3C), kNormalCell)},
        {103, "dividerLightBlue", 1, 26, K::Opaque, line(rgbHex(0x5C8FD0), kNormalCell)},
        {104, "dividerDarkGrey", 1, 26, K::Opaque, line(rgbHex(0x1E2228), kPremiumCell)},
        {105, "dividerLightGrey", 1, 26, K::Opaque, line(rgbHex(0x7D8591), kPremiumCell)},
        {106, "dividerDarkPurple", 1, 26, K::Opaque, line(rgbHex(0x3A1A5E), kSelectedPremiumCell)},
        {107, "dividerLightPurple", 1, 26, K::Opaque, line(rgbHex(0xB98AE8), kSelectedPremiumCell)},
        {112, "guideSlice", 4, 26, K::Opaque, cell(kNormalCell)},
        {113, "guideSlicePremium", 4, 26, K::Opaque, cell(kPremiumCell)},
        {114, "guideSliceHl", 4, 26, K::Opaque, cell(kSelectedCell)},
        {115, "guideSlicePremiumHl", 4, 26, K::Opaque, cell(kSelectedPremiumCell)},
        {124, "progressBg", 320, 6, K::Opaque, progressTrack},
        {125, "progressFg", 320, 6, K::Opaque, progressFill},
        {126, "cylonLeft", 24, 10, K::Opaque, [](Canvas& c) { cylonPiece(c, true); }},
        {127, "cylonRight", 24, 10, K::Opaque, [](Canvas& c) { cylonPiece(c, false); }},
        {128, "cylonBg", 320, 10, K::Opaque, progressTrack},
        {129, "iconFolder", 31, 21, K::Keyed, iconFolder},
        {130, "iconClip", 31, 21, K::Keyed, iconClip},
        {131, "iconGeneric", 31, 21, K::Keyed, iconGeneric},
        {132, "iconBack", 31, 21, K::Keyed, iconBack},
        {133, "splashPortrait", 240, 268, K::Opaque, splash},
        {134, "splahsLandscape", 320, 188, K::Opaque, splash},
        {135, "splashSquare", 240, 188, K::Opaque, splash},
        {136, "activityLandscape", 320, 88, K::Opaque, [](Canvas& c) { activity(c, true); }},
        {137, "activityPortrait", 240, 90, K::Opaque, [](Canvas& c) { activity(c, true); }},
        {159, "helpTitleBarPortrait", 240, 30, K::Opaque, title("Help")},
        {160, "helpButtonFocusPortrait", 194, 25, K::Opaque, pillButton},
        {161, "helpFooterPortrait", 240, 16, K::Opaque, footer},
        {162, "helpTitleBarLandscape", 320, 30, K::Opaque, title("Help")},
        {163, "helpButtonFocusLandscape", 262, 25, K::Opaque, pillButton},
        {164, "helpFooterLandscape", 320, 20, K::Opaque, footer},
        {165, "mainMenuBackgroundLand", 320, 188, K::Opaque, menu(24, 169)},
        {166, "mainMenuBackgroundPort", 240, 268, K::Opaque, menu(28, 251)},
        {167, "mainMenuBackgroundSquare", 240, 188, K::Opaque, menu(25, 170)},
        {168, "mainMenuFocusLandscape", 320, 26, K::Opaque, menuFocus},
        {169, "mainMenuFocusPortrait", 240, 26, K::Opaque, menuFocus},
        {170, "premiumTitleBarPortrait", 240, 30, K::Opaque, title("Premium Packages")},
        {171, "premiumTitleBarLandscape", 320, 30, K::Opaque, title("Premium Packages")},
        {172, "splashSquare320", 320, 250, K::Opaque, splash},
        {173, "mainMenuBackgroundSq320", 320, 250, K::Opaque, menu(24, 229)},
        {184, "interactiveRightFocus", 114, 26, K::Opaque, half(true, true)},
        {185, "interactiveLeft", 114, 26, K::Opaque, half(false, false)},
        {186, "interactiveLeftFocus", 114, 26, K::Opaque, half(false, true)},
        {187, "interactiveRight", 114, 26, K::Opaque, half(true, false)},
        {188, "interactiveRightLand", 152, 26, K::Opaque, half(true, false)},
        {189, "interactiveLeftLand", 152, 26, K::Opaque, half(false, false)},
        {190, "interactiveLeftFocusLand", 152, 26, K::Opaque, half(false, true)},
        {191, "interactiveRightFocusLand", 152, 26, K::Opaque, half(true, true)},
        {192, "dataWarningTitleLand", 320, 30, K::Opaque, title("Data Charges")},
        {193, "dataWarningTitlePort", 240, 30, K::Opaque, title("Data Charges")},
        {194, "activityAreaNoLogoLandscape", 320, 88, K::Opaque, [](Canvas& c) { activity(c, false); }},
        {195, "activityAreaNoLogoPortrait", 240, 90, K::Opaque, [](Canvas& c) { activity(c, false); }},
        {196, "settingsTitleBarLandscape", 320, 30, K::Opaque, title("Settings")},
        {197, "settingsTitleBarPortrait", 240, 30, K::Opaque, title("Settings")},
        {198, "checkBoxChecked", 20, 20, K::Opaque, [](Canvas& c) { checkBox(c, true); }},
        {199, "checkBoxUnchecked", 20, 20, K::Opaque, [](Canvas& c) { checkBox(c, false); }},
        {200, "arrowUp", 16, 10, K::Opaque, [](Canvas& c) { scrollArrow(c, 'u'); }},
        {202, "arrowDown", 16, 10, K::Opaque, [](Canvas& c) { scrollArrow(c, 'd'); }},
    };
    // The ids are listed one by one because they do not run on without gaps: the 320 square set
    // skips 175 and 178.
    const FrameSet frames[] = {
        {kPortrait, "", "", {116, 117, 118, 119, 120, 121, 122, 123}, true},
        {kLandscape, "", "Land", {139, 140, 141, 142, 143, 144, 145, 146}, true},
        {kMiniPortrait, "Mini", "", {147, 148, 149, 150, 151, 152}, false},
        {kMiniLandscape, "Mini", "Land", {153, 154, 155, 156, 157, 158}, false},
        {kSquare320, "", "320", {174, 176, 177, 179, 180, 181, 182, 183}, true},
    };
    for (const FrameSet& set : frames) addFrameSet(out, set);
    return out;
}

// Icons sit on the channel column: their soft edges are blended onto its colour, and whatever
// they do not cover becomes the exact key colour.
void keyOut(plat::Surface& s) {
    // Only a pixel with alpha 0 becomes the key colour. With alpha 128 the result is about half
    // silver and half icon, and even alpha 1 gives an opaque colour next to silver, so no key
    // colour bleeds into the edges.
    for (uint32_t& p : s.pixels) {
        const uint32_t a = p >> 24;
        p = a == 0 ? kKeyPixel : mix(kSilver, p | 0xFF000000u, a / 255.0);
    }
}

} // namespace

// Painting happens here and not in pieces, which merely describes the pictures. The result holds
// finished surfaces that no longer depend on the table or the canvases.
std::vector<Artwork> drawSkin() {
    std::vector<Artwork> out;
    for (const Piece& piece : pieces()) {
        // Opaque pictures start on black, so corners a painter leaves free come out black. The
        // others start fully transparent, which keyOut relies on to find the uncovered pixels.
        Canvas canvas(piece.width, piece.height, piece.kind == Kind::Opaque ? kBlack : 0);
        piece.paint(canvas);
        plat::Surface picture = std::move(canvas.surface());
        if (piece.kind == Kind::Keyed) keyOut(picture);
        if (piece.kind == Kind::Opaque) {
            // Forces full alpha, whatever the blending left behind.
            for (uint32_t& p : picture.pixels) p |= 0xFF000000u;
        }
        out.push_back({piece.resourceId, piece.name, std::move(picture)});
    }
    // The table is not in id order, since the frame sets are added after the single pictures
    // although their ids lie between them.
    std::sort(out.begin(), out.end(), [](const Artwork& a, const Artwork& b) { return a.resourceId < b.resourceId; });
    return out;
}
