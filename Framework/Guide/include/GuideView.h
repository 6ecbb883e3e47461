#pragma once

#include "CellType.h"
#include "Control.h"
#include "ImageType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Bitmap;
class GuideChannel;
class GuideLineup;
class Image;
class TextBox;
struct GuideLineupView;
struct GuideProgram;

// The programme guide grid: channel numbers and icons on the left, one row per visible
// line-up entry cut into cells along half-hour columns, a time header, a breadcrumb line, a
// description box and a frame. A mini view shows only the rows and the side frames. Every view
// shows the guide's shown line-up and shares its position with the other views (the position
// lives in the Guide). Its keys and taps come through its handler.
class GuideView : public Control {
public:
    static constexpr int maxRows = 6;
    static constexpr int halfHour = 1800;         // seconds per column
    static constexpr long typingWindowMs = 2000;  // digits further apart start a new number

    GuideView();
    ~GuideView() override;

    // Makes the child boxes and divider images in the view's container; false at the first
    // that cannot be made (or without a container).
    bool create() override;
    // Draws the grid from the guide; the delay until the next wanted drawing, or -1.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // Set-up, right after creation.
    bool setGridSize(int columns, int rows);
    bool setRowDimensions(int gridX, int gridY, int gridWidth, int rowHeight);
    bool setHeaderDimensions(int headerY, int headerHeight);
    bool setBreadcrumbDimensions(int breadcrumbY, int breadcrumbHeight);
    // Also sizes the channel-number box to width x rowHeight.
    bool setChannelWidth(int width);
    bool setIconDimensions(int iconWidth, int iconHeight);
    bool setIconOffsets(int row0, int row1, int row2, int row3, int row4, int row5);
    // Places the description box at (x, y + offset); false without it.
    bool setDescriptionDimensions(int width, int height, int yOffset);
    // Tap areas, as offsets from the view's x and y and a size.
    bool setUpArrowDimensions(int x, int y, int width, int height);
    bool setDownArrowDimensions(int x, int y, int width, int height);
    bool setLeftArrowDimensions(int x, int y, int width, int height);
    bool setRightArrowDimensions(int x, int y, int width, int height);
    // The eight frame pictures; true only when all were made.
    bool setFrame(ImageType left, ImageType leftAlpha, ImageType right, ImageType rightAlpha, ImageType top,
                  ImageType topAlpha, ImageType bottom, ImageType bottomAlpha);
    bool setBrand(ImageType type, int x, int y);
    void setMini(bool mini) { fMini = mini; }
    bool isMini() const { return fMini; }
    // Shows that line-up (Guide::setLineupId).
    bool setLineup(int lineupId);

    // Navigation; each answers whether something was done and asks for a programme check.
    bool up(int n);
    bool down(int n);
    bool left();
    bool right();
    bool pageLeft();
    bool pageRight();
    bool back();
    bool select();
    bool addChannelInput(int digit);
    bool checkArrows(int x, int y);
    bool checkCells(int x, int y);
    bool highlightCurrentChannel();
    // The text for the description box of the selection.
    std::string getDescription();

    int getRows() const { return rows; }
    int getColumns() const { return columns; }
    int getViewStart() const { return viewStart; }
    int getRowHeight() const { return rowHeight; }
    int getGridX() const { return gridX; }
    int getGridY() const { return gridY; }
    int getGridWidth() const { return gridWidth; }
    int getHeaderY() const { return headerY; }
    int getHeaderHeight() const { return headerHeight; }
    int getBreadcrumbY() const { return breadcrumbY; }
    int getBreadcrumbHeight() const { return breadcrumbHeight; }
    int getChannelWidth() const { return channelWidth; }
    int getIconWidth() const { return iconWidth; }
    int getIconHeight() const { return iconHeight; }
    const std::array<int, maxRows>& getIconOffsets() const { return iconOffsets; }
    // The description box (sized and placed by setDescriptionDimensions); null before create.
    const TextBox* getDescriptionBox() const { return description; }
    // The frame pictures: top, top alpha, bottom, bottom alpha, left, left alpha, right, right alpha.
    const std::array<Image*, 8>& getFrame() const { return frame; }
    // The tap areas of the arrows as x, y, width, height.
    std::array<int, 4> getUpArrowArea() const { return areaOf(upArrow); }
    std::array<int, 4> getDownArrowArea() const { return areaOf(downArrow); }
    std::array<int, 4> getLeftArrowArea() const { return areaOf(leftArrow); }
    std::array<int, 4> getRightArrowArea() const { return areaOf(rightArrow); }
    bool isGrid() const { return fGrid; }
    int getTypedNumber() const { return typedNumber; }
    // The selection of the last drawing, checked against the guide: null when it was replaced.
    GuideChannel* getSelectedChannel();
    GuideProgram* getSelectedProgram();

    // One drawn cell (kept for the last drawing, for tests and pictures).
    struct DrawnCell {
        int row;
        int x;
        int width;
        int begin;
        int end;
        CellType type;
        std::string text;
    };
    const std::vector<DrawnCell>& getDrawnCells() const { return drawnCells; }
    // One picture or text box of the last drawing, in drawing order, at its place on the
    // surface: "picture" and its bitmap, or the box's name ("timeSlot", ...) and its text.
    struct DrawnItem {
        std::string what;
        const Bitmap* bitmap;
        std::string text;
        int x;
        int y;
        int width;
        int height;
    };
    const std::vector<DrawnItem>& getDrawing() const { return drawing; }

private:
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
    };

    static std::array<int, 4> areaOf(const Area& a) { return {a.x, a.y, a.width, a.height}; }
    GuideLineup* shownLineup();
    void takePendingJump(GuideLineup* lineup);
    void settleTimeWindow();
    void clampPosition(int count);
    int renderRows(plat::DeviceContext* hdc, GuideLineup* lineup);
    int renderRow(plat::DeviceContext* hdc, GuideChannel* channel, const std::vector<GuideProgram*>* programs,
                  int rowX, int rowY, int row);
    int renderCell(plat::DeviceContext* hdc, int x, int y, int width, const std::string& text, CellType type,
                   int row, int begin, int end);
    // Draws a picture at (x, y), cut to clip when one is given, and notes it in the drawing.
    int drawImage(plat::DeviceContext* hdc, Image* image, int x, int y, const plat::Rect* clip = nullptr);
    // Renders a child box and notes it in the drawing under its name.
    int drawBox(plat::DeviceContext* hdc, TextBox& box, const char* what);
    int renderDivider(plat::DeviceContext* hdc, int x, int y, CellType type, bool leftSide);
    int renderChannelColumn(plat::DeviceContext* hdc, GuideLineup* lineup);
    // The frame in two parts: the left side goes under the channel column, the rest over it.
    void renderLeftFrame(plat::DeviceContext* hdc);
    void renderOuterFrame(plat::DeviceContext* hdc);
    void drawFrame(plat::DeviceContext* hdc, size_t slot, int x, int y);
    // The top frame's height, or 0 for a mini view.
    int frameTop() const;
    int renderHeader(plat::DeviceContext* hdc, GuideLineup* lineup);
    CellType getCellType(GuideChannel* channel, GuideProgram* program, int row, int begin, int end);
    Image* entryIcon(GuideChannel* channel);
    Image* ownImage(Image*& slot, ImageType type, const char* base);
    TextBox* makeBox(const char* base, int width, int height);
    int pixels(double seconds) const;
    // value wrapped into [0, count); 0 for an empty list.
    static int wrap(int value, int count);
    // Local time as "h:mm" (12-hour clock), with "am" or "pm" when asked.
    static std::string clockText(int epoch, bool suffix);
    void resetCellBounds();
    void moveRows(int n);
    // The entry under the cursor: the last drawing's selection, or the cursor's row when keys
    // moved the cursor since that drawing.
    GuideChannel* channelUnderCursor();

    int typedNumber = -1;
    long lastDigitTime = 0;
    int rows = -1;
    int columns = 2;
    int viewStart = -1;
    int selectedCellEnd = -1;
    int prevCellBegin = -1;
    int lastCellBegin = -1;
    int rowHeight = -1;
    int gridX = 0;
    int gridY = 0;
    int gridWidth = 0;
    int headerY = 0;
    int headerHeight = 0;
    int breadcrumbY = 0;
    int breadcrumbHeight = 0;
    int channelWidth = 0;
    std::array<int, maxRows> iconOffsets{};
    int iconWidth = 0;
    int iconHeight = 0;
    Area upArrow;
    Area downArrow;
    Area leftArrow;
    Area rightArrow;
    int brandX = 0;
    int brandY = 0;
    GuideProgram* selectedProgram = nullptr;
    GuideChannel* selectedChannel = nullptr;
    uint64_t selectionRevision = 0; // the guide's revision when the selection was taken
    int selectedId = -1;            // the selected entry's id and programme start, to find them again
    int selectedProgramStart = -1;
    int drawnLineupId = -1; // the line-up and cursor of the last drawing
    int drawnRow = -1;
    int drawnTop = -1;
    GuideLineupView* view = nullptr;
    Image* iconBack = nullptr;
    Image* iconFolder = nullptr;
    Image* iconClip = nullptr;
    Image* iconGeneric = nullptr;
    std::array<Image*, 6> dividers{}; // DB, LB, DG, LG, DP, LP
    std::array<Image*, 8> frame{};    // top, top alpha, bottom, bottom alpha, left, left alpha, right, right alpha
    Image* brand = nullptr;
    TextBox* channelNumber = nullptr;
    std::array<TextBox*, 2> timeSlot{};
    TextBox* cellText = nullptr;
    TextBox* cellHlText = nullptr;
    TextBox* description = nullptr;
    TextBox* breadcrumbs = nullptr;
    bool fMini = false;
    bool fGrid = false;
    bool fNeedsCheck = true;
    std::vector<DrawnCell> drawnCells;
    std::vector<DrawnItem> drawing;
};
