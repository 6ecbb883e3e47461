/*
 * Draws the guide's channel rows, frame, header and description, and finds the selection while
 * doing so. The setters store the geometry and create() makes the child boxes and dividers that
 * drawing reuses. Each render() repairs the saved position and time window, then draws the rows;
 * getCellType() records the cell under the cursor, which navigation and the description rely on
 * afterwards. Line-up, position and cursor time live in Guide, so they are fetched again for each
 * drawing. Results travel upwards as a delay, with -1 for failure.
 */
#include "GuideView.h"

#include "Container.h"
#include "Guide.h"
#include "IconManager.h"
#include "Image.h"
#include "ImageManager.h"
#include "TextBox.h"
#include "Utils.h"
#include "WidgetImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The divider pictures: DB, LB, DG, LG, DP, LP.
constexpr ImageType dividerTypes[6] = {IMAGE_DIVIDER_DARK_BLUE,  IMAGE_DIVIDER_LIGHT_BLUE,
                                       IMAGE_DIVIDER_DARK_GREY,  IMAGE_DIVIDER_LIGHT_GREY,
                                       IMAGE_DIVIDER_DARK_PURPLE, IMAGE_DIVIDER_LIGHT_PURPLE};
constexpr const char* dividerNames[6] = {"dividerDB", "dividerLB", "dividerDG", "dividerLG", "dividerDP", "dividerLP"};
constexpr const char* frameNames[8] = {"frameTop",  "frameTopAlpha",  "frameBottom", "frameBottomAlpha",
                                       "frameLeft", "frameLeftAlpha", "frameRight",  "frameRightAlpha"};
// The values index frame, frameNames and the types array in setFrame(), so all three must keep
// this order.
enum FrameSlot { TOP, TOP_ALPHA, BOTTOM, BOTTOM_ALPHA, LEFT, LEFT_ALPHA, RIGHT, RIGHT_ALPHA };

// Index into the divider pictures of the left or right divider of a cell kind; -1 for none.
int dividerIndex(CellType type, bool leftSide)
{
    // The left side takes the light picture of a pair and the right side the dark one: a premium
    // cell uses 3 and 2. Normal and selected cells share a pair, and CELL_AUDIO_ONLY falls to the
    // default.
    switch (type) {
    case CELL_NORMAL:
    case CELL_SELECTED:
        return leftSide ? 1 : 0;
    case CELL_PREMIUM:
        return leftSide ? 3 : 2;
    case CELL_SELECTED_PREMIUM:
        return leftSide ? 5 : 4;
    default:
        return -1;
    }
}

// The longer delay wins, but a negative value on either side gives -1, so a failure survives later
// merges: (200, 0) gives 200 and (200, -1) gives -1.
int delayOf(int a, int b) { return (a < 0 || b < 0) ? -1 : std::max(a, b); }

} // namespace

// Folds an index into 0..count-1 so that the channel list runs in a circle: wrap(-1, 20) is 19 and
// wrap(21, 20) is 1. The count is added because % keeps a negative sign in C++. An empty list
// gives 0, which is no valid index there.
int GuideView::wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

std::string GuideView::clockText(int epoch, bool suffix)
{
    SYSTEMTIME t;
    Utils::getSystemTimeFromEpoch(epoch, t);
    // Hours 0 and 12 both leave 0 here and are shown as 12, so 0:05 reads 12:05am and 13:05 reads
    // 1:05pm.
    const int hour = t.hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d%s", hour == 0 ? 12 : hour, t.minute,
                  suffix ? (t.hour >= 12 ? "pm" : "am") : "");
    return text;
}

GuideView::GuideView()
{
    type = CONTROL_GUIDE_VIEW;
}

GuideView::~GuideView() = default;

// Gives null without a parent, and also when the control made is not a TextBox, because of the
// dynamic_cast.
TextBox* GuideView::makeBox(const char* base, int boxWidth, int boxHeight)
{
    if (!parent)
        return nullptr;
    Control* made = Control::createControl(CONTROL_TEXT_BOX, WidgetImage::freeName(base, *parent), relX, relY,
                                           boxWidth, boxHeight, parent, nullptr, -1);
    return dynamic_cast<TextBox*>(made);
}

// Stops at the first control that can't be made and returns false. The drawing methods therefore
// test for a missing box or picture before using it.
bool GuideView::create()
{
    if (!parent)
        return false;
    channelNumber = makeBox("channelNumber", 16, 26);
    if (!channelNumber)
        return false;
    channelNumber->setFont("Verdana", 10, 1);
    channelNumber->setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    channelNumber->setTextColor(0, 0, 0);
    breadcrumbs = makeBox("breadcrumbs", 79, 8);
    if (!breadcrumbs)
        return false;
    breadcrumbs->setPosition(relX + 20, relY + 210, false);
    breadcrumbs->setFont("Verdana", 12, 1);
    breadcrumbs->setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    breadcrumbs->setTextColor(255, 255, 255);
    // Two boxes serve all columns: renderHeader() puts the hour in the first and AM or PM in the
    // second.
    for (TextBox*& slot : timeSlot) {
        slot = makeBox("timeSlot", 79, 8);
        if (!slot)
            return false;
        slot->setFont("Verdana", 10, 1);
        slot->setPlacement(VERTICAL_CENTER, HORIZONTAL_LEFT);
        slot->setTextColor(0, 0, 0);
    }
    for (TextBox** box : {&cellText, &cellHlText}) {
        *box = makeBox(box == &cellText ? "cellText" : "cellHlText", 79, 18);
        if (!*box)
            return false;
        (*box)->setMargins(10, 5, 0, 0);
        (*box)->setPlacement(VERTICAL_CENTER, HORIZONTAL_LEFT);
    }
    cellHlText->useMarquee(true, 5000);
    description = makeBox("description", 240, 48);
    if (!description)
        return false;
    description->useMultipleLines(true);
    description->setAutoAdjust(true, false);
    description->setMargins(5, 5, 0, 0);
    description->useMarquee(true, 1500);
    for (int i = 0; i < 6; ++i) {
        dividers[static_cast<size_t>(i)] = WidgetImage::create(dividerTypes[i], dividerNames[i], parent);
        if (!dividers[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

bool GuideView::setGridSize(int newColumns, int newRows)
{
    // One column is the minimum because pixels() and renderHeader() divide by it. Rows are capped
    // because renderChannelColumn() indexes iconOffsets by row.
    columns = std::max(1, newColumns);
    rows = std::clamp(newRows, 0, maxRows);
    return true;
}

bool GuideView::setRowDimensions(int newGridX, int newGridY, int newGridWidth, int newRowHeight)
{
    gridX = newGridX;
    gridY = newGridY;
    gridWidth = newGridWidth;
    rowHeight = newRowHeight;
    return true;
}

bool GuideView::setHeaderDimensions(int newHeaderY, int newHeaderHeight)
{
    headerY = newHeaderY;
    headerHeight = newHeaderHeight;
    return true;
}

bool GuideView::setBreadcrumbDimensions(int newBreadcrumbY, int newBreadcrumbHeight)
{
    breadcrumbY = newBreadcrumbY;
    breadcrumbHeight = newBreadcrumbHeight;
    return true;
}

bool GuideView::setChannelWidth(int newWidth)
{
    channelWidth = newWidth;
    if (channelNumber) {
        // Takes the row height held at this moment, so setRowDimensions() has to come first for
        // the box to get the right height.
        channelNumber->setDimensions(newWidth, rowHeight);
        channelNumber->setClipPercent(0, 0, 100, 100);
    }
    return true;
}

bool GuideView::setIconDimensions(int newIconWidth, int newIconHeight)
{
    iconWidth = newIconWidth;
    iconHeight = newIconHeight;
    return true;
}

bool GuideView::setIconOffsets(int row0, int row1, int row2, int row3, int row4, int row5)
{
    iconOffsets = {row0, row1, row2, row3, row4, row5};
    return true;
}

bool GuideView::setDescriptionDimensions(int boxWidth, int boxHeight, int yOffset)
{
    if (!description)
        return false;
    description->setDimensions(boxWidth, boxHeight);
    description->setClipPercent(0, 0, 100, 100);
    description->setPosition(relX, relY + yOffset, false);
    return true;
}

bool GuideView::setUpArrowDimensions(int ax, int ay, int aw, int ah)
{
    // The arrow rectangles count from the view's top left corner; checkArrows() subtracts x and y
    // before testing them.
    upArrow = {ax, ay, aw, ah};
    return true;
}

bool GuideView::setDownArrowDimensions(int ax, int ay, int aw, int ah)
{
    downArrow = {ax, ay, aw, ah};
    return true;
}

bool GuideView::setLeftArrowDimensions(int ax, int ay, int aw, int ah)
{
    leftArrow = {ax, ay, aw, ah};
    return true;
}

bool GuideView::setRightArrowDimensions(int ax, int ay, int aw, int ah)
{
    rightArrow = {ax, ay, aw, ah};
    return true;
}

bool GuideView::setFrame(ImageType left, ImageType leftAlpha, ImageType right, ImageType rightAlpha, ImageType top,
                         ImageType topAlpha, ImageType bottom, ImageType bottomAlpha)
{
    // The parameters come in another order than the slots; this array puts them in FrameSlot
    // order, so that index i picks the matching name.
    const ImageType types[8] = {top, topAlpha, bottom, bottomAlpha, left, leftAlpha, right, rightAlpha};
    bool all = true;
    // A failed picture doesn't end the loop: the other pieces are still made, and drawFrame()
    // skips the empty slot.
    for (size_t i = 0; i < 8; ++i) {
        frame[i] = parent ? Control::createImage(types[i], WidgetImage::freeName(frameNames[i], *parent), parent,
                                                 nullptr)
                          : nullptr;
        all = all && frame[i];
    }
    return all;
}

bool GuideView::setBrand(ImageType brandType, int bx, int by)
{
    brand = parent ? WidgetImage::create(brandType, "frameBrand", parent) : nullptr;
    brandX = bx;
    brandY = by;
    return brand != nullptr;
}

bool GuideView::setLineup(int lineupId)
{
    Guide::setLineupId(lineupId);
    return true;
}

namespace {

// Places a control so that its absolute position is (ax, ay), whatever its container.
void placeAt(Control& control, int ax, int ay)
{
    // setPosition() counts from the parent, so the parent's place is taken off: with a parent at
    // 100, an absolute 130 becomes 30.
    const int px = control.parent ? control.parent->getX() : 0;
    const int py = control.parent ? control.parent->getY() : 0;
    control.setPosition(ax - px, ay - py, false);
}

// Resizes a child box and its clip with it (a box clips to its whole self).
void sizeBox(TextBox& box, int boxWidth, int boxHeight)
{
    box.setDimensions(boxWidth, boxHeight);
    box.setClipPercent(0, 0, 100, 100);
}

int pictureWidth(Image* image) { return image ? image->getWidth() : 0; }

int pictureHeight(Image* image) { return image ? image->getHeight() : 0; }

} // namespace

int GuideView::drawImage(plat::DeviceContext* hdc, Image* image, int ax, int ay, const plat::Rect* clip)
{
    if (!image)
        return -1;
    placeAt(*image, ax, ay);
    drawing.push_back({"picture", image->getBitmap(), "", ax, ay, image->getWidth(), image->getHeight()});
    if (!clip)
        return image->render(hdc, 0);
    const std::optional<plat::Rect> saved = hdc->clipRect();
    plat::Rect cut = *clip;
    if (saved) {
        // A clip already in force is narrowed, not replaced, so the picture can't spill out of it:
        // 10..50 within 30..100 leaves 30..50.
        cut.left = std::max(cut.left, saved->left);
        cut.top = std::max(cut.top, saved->top);
        cut.right = std::min(cut.right, saved->right);
        cut.bottom = std::min(cut.bottom, saved->bottom);
    }
    hdc->selectClipRect(cut);
    const int result = image->render(hdc, 0);
    // Without this step whatever is drawn next would be cut to this picture's rectangle.
    if (saved)
        hdc->selectClipRect(*saved);
    else
        hdc->clearClip();
    return result;
}

int GuideView::drawBox(plat::DeviceContext* hdc, TextBox& box, const char* what)
{
    // The entry copies the box's state at this moment; since boxes are reused, text and place have
    // to be set before the call.
    drawing.push_back({what, nullptr, box.getText(), box.getX(), box.getY(), box.getWidth(), box.getHeight()});
    return box.renderControl(hdc, 0);
}

// Turns a time span into a width, with 30 minutes to a column. On 360 pixels and 3 columns a
// minute takes 4 pixels, so 2700 seconds give 180. Each span is rounded on its own, so the widths
// in a row need not add up to gridWidth.
int GuideView::pixels(double seconds) const
{
    const double perMinute = static_cast<double>(gridWidth) / (columns * 30.0);
    return static_cast<int>(std::lround(seconds / 60.0 * perMinute));
}

GuideLineup* GuideView::shownLineup()
{
    return Guide::getLineup(Guide::getLineupId(), Guide::getParentLineupId());
}

void GuideView::clampPosition(int count)
{
    // Without entries (the line-up not here yet) the saved position is kept for later.
    if (!view || count <= 0)
        return;
    view->topIndex = wrap(view->topIndex, count);
    // A list shorter than the grid can be selected only down to its last entry. The outer max
    // keeps the last visible row at 0 or more when the grid has no rows.
    const int visible = std::max(1, std::min(rows, count));
    if (view->selectedRow < 0)
        view->selectedRow = 0;
    if (view->selectedRow >= visible) {
        // Keep the same entry selected, on the last visible row.
        const int moved = view->selectedRow - (visible - 1);
        // With 5 rows, 20 entries, topIndex 3 and selectedRow 7, moved is 3: the row becomes 4 and
        // topIndex 6, still entry 10. When all entries fit, the list starts at 0 instead.
        view->selectedRow = visible - 1;
        view->topIndex = rows < count ? wrap(view->topIndex + moved, count) : 0;
    }
}

// Carries out a jump noted in Guide once its line-up is shown and holds the channel. Until then it
// stays pending and is tried again at each render; clearing it after use keeps it from pulling the
// selection back later.
void GuideView::takePendingJump(GuideLineup* lineup)
{
    const int jumpLineup = Guide::getJumpLineupId();
    const int jumpChannel = Guide::getJumpChannelId();
    if (jumpLineup < 0 || jumpChannel < 0 || jumpLineup != Guide::getLineupId() || !lineup || !view)
        return;
    int index = 0;
    if (!lineup->getChannelById(jumpChannel, index))
        return;
    view->topIndex = index;
    view->selectedRow = 0;
    Guide::setJumpLineupId(-1);
    Guide::setJumpChannelId(-1);
}

void GuideView::settleTimeWindow()
{
    const int now = Utils::getEpochTime();
    const int window = columns * halfHour;
    // The window can't start before the current half hour, at 10:47 not before 10:30. This also
    // takes back a scroll into the past by left() or pageLeft().
    viewStart = std::max(viewStart, now - now % halfHour);
    int cursor = std::max(Guide::getSelectedTime(), viewStart);
    // A cursor past the end pulls the window along. With 3 columns from 10:30, a cursor at 12:10
    // lies beyond 12:00, so the start moves to 11:00 and the end to 12:30.
    while (cursor >= viewStart + window)
        viewStart += halfHour;
    Guide::setSelectedTime(cursor, -1, -1);
}

// The order matters: position and window must be settled before program data is checked and rows
// are drawn, and the rows must come before the header, whose description shows the selection they
// find.
int GuideView::render(plat::DeviceContext* hdc, unsigned long)
{
    if (!hdc || rows < 0 || rowHeight < 0)
        return -1;
    view = Guide::getLineupView(Guide::getLineupId());
    GuideLineup* lineup = shownLineup();
    clampPosition(lineup ? lineup->getChannelCount() : 0);
    takePendingJump(lineup);
    settleTimeWindow();
    fGrid = lineup && lineup->fHasProgramData;
    // On the first render the check is put off and fNeedsCheck keeps its value, so a later render
    // can still do it.
    if (lineup && view && !Guide::firstRender && fNeedsCheck) {
        lineup->checkProgramData(viewStart, columns * halfHour, view->topIndex, rows, view->selectedRow);
        fNeedsCheck = false;
    }
    selectedProgram = nullptr;
    selectedChannel = nullptr;
    // The selection pointers found below belong to this revision; getSelectedChannel() looks them
    // up again once Guide reports another.
    selectionRevision = Guide::getRevision();
    drawnCells.clear();
    drawing.clear();
    int delay = renderRows(hdc, lineup);
    // channelUnderCursor() compares these three with the current position to learn whether the
    // selection moved since this drawing.
    drawnLineupId = Guide::getLineupId();
    drawnRow = view ? view->selectedRow : -1;
    drawnTop = view ? view->topIndex : -1;
    // The left frame goes over the cells but under the channel numbers and icons, so it must be
    // drawn between the two.
    renderLeftFrame(hdc);
    delay = delayOf(delay, renderChannelColumn(hdc, lineup));
    renderOuterFrame(hdc);
    if (!fMini && lineup)
        delay = delayOf(delay, renderHeader(hdc, lineup));
    Guide::firstRender = false;
    return delay;
}

int GuideView::renderRows(plat::DeviceContext* hdc, GuideLineup* lineup)
{
    int delay = 0;
    const int count = lineup ? lineup->getChannelCount() : 0;
    for (int r = 0; r < rows; ++r) {
        const int rowY = y + gridY + r * rowHeight;
        // Rows past the end of the list become one nameless cell each, so the grid keeps its full
        // height.
        if (r >= count || !view) {
            delay = delayOf(delay, renderRow(hdc, nullptr, nullptr, x + gridX, rowY, r));
            continue;
        }
        // A long list continues from its start: with 20 entries and topIndex 18, row 3 shows entry
        // 1.
        GuideChannel* channel = lineup->getChannel(wrap(view->topIndex + r, count));
        if (!channel)
            return -1;
        auto programs = channel->getPrograms(viewStart, columns * halfHour);
        delay = delayOf(delay, renderRow(hdc, channel, programs.get(), x + gridX, rowY, r));
    }
    return delay;
}

// Walks the programs from left to right, where t is the time drawn so far and cx the pixel that
// goes with it. Gaps become cells with the channel's name. With 360 pixels, 3 columns and a window
// from 10:00, a program from 9:50 to 10:20 takes 80 pixels, and a gap until 10:30 the next 40.
int GuideView::renderRow(plat::DeviceContext* hdc, GuideChannel* channel, const std::vector<GuideProgram*>* programs,
                         int rowX, int rowY, int row)
{
    const int windowEnd = viewStart + columns * halfHour;
    const int rightEdge = rowX + gridWidth;
    const std::string name = channel ? channel->name : "";
    lastCellBegin = -1;
    if (!programs || programs->empty())
        return renderCell(hdc, rowX, rowY, gridWidth, name, getCellType(channel, nullptr, row, viewStart, windowEnd),
                          row, viewStart, windowEnd);
    int delay = 0;
    int t = viewStart;
    int cx = rowX;
    // One cell of [begin, end) whose footprint starts at cx: a left divider when it begins after the
    // window's start, the picture, and a right divider when it ends before the window's end.
    auto cell = [&](int begin, int end, int footprint, const std::string& text, GuideProgram* program) {
        // Rounded widths could add up past the grid, so the footprint is cut at the right edge.
        footprint = std::min(footprint, rightEdge - cx);
        // This call also records the selection, so it is made once for each cell.
        const CellType kind = getCellType(channel, program, row, begin, end);
        int left = cx;
        int bodyWidth = footprint;
        // Each divider takes one pixel from the footprint: a 40 pixel cell with both has a body of
        // 38.
        if (begin > viewStart) {
            delay = delayOf(delay, renderDivider(hdc, left, rowY, kind, true));
            ++left;
            --bodyWidth;
        }
        const bool rightDivider = end < windowEnd;
        if (rightDivider)
            --bodyWidth;
        if (bodyWidth > 0)
            delay = delayOf(delay, renderCell(hdc, left, rowY, bodyWidth, text, kind, row, begin, end));
        if (rightDivider)
            delay = delayOf(delay, renderDivider(hdc, left + std::max(bodyWidth, 0), rowY, kind, false));
        cx += std::max(footprint, 0);
    };
    for (size_t i = 0; i < programs->size(); ++i) {
        GuideProgram* program = (*programs)[i];
        // Added as long long, since the sum might not fit in an int. The end is then cut at the
        // window and at the next program's start, so an overlapping program gives way to its
        // successor.
        long long end = static_cast<long long>(program->startTime) + program->duration;
        end = std::min<long long>(end, windowEnd);
        if (i + 1 < programs->size())
            end = std::min<long long>(end, (*programs)[i + 1]->startTime);
        const int begin = std::max(program->startTime, viewStart);
        // Drops programs without time in the window, and one that starts together with its
        // successor.
        if (end <= begin)
            continue;
        if (t < begin) {
            cell(t, begin, pixels(begin - t), name, nullptr);
            t = begin;
        }
        // Reached when the list is not in order of start time; cx is then worked out from the
        // window's start, so the cell lands at its own time.
        if (begin < t)
            cx = rowX + static_cast<int>(static_cast<double>(begin - viewStart) / (columns * halfHour) * gridWidth);
        cell(begin, static_cast<int>(end), pixels(static_cast<double>(end - begin)), program->name, program);
        t = static_cast<int>(end);
    }
    if (t < windowEnd)
        cell(t, windowEnd, pixels(windowEnd - t), name, nullptr);
    return delay;
}

// Besides choosing the look, this records the selection when the cursor lies in the cell. The
// range is half open, so a cursor at 10:30 belongs to the cell that begins then. Cells must arrive
// from left to right, since lastCellBegin is taken as the left neighbour's start.
CellType GuideView::getCellType(GuideChannel* channel, GuideProgram* program, int row, int begin, int end)
{
    if (!view)
        return CELL_NORMAL;
    CellType kind = CELL_NORMAL;
    if (channel && channel->fPremium)
        kind = CELL_PREMIUM;
    else if (channel && channel->fAudioOnly)
        kind = CELL_AUDIO_ONLY;
    const int cursor = Guide::getSelectedTime();
    if (channel && row == view->selectedRow && cursor >= begin && cursor < end) {
        // left() goes to prevCellBegin, which is -1 for a row's first cell, and right() goes to
        // selectedCellEnd.
        prevCellBegin = lastCellBegin;
        selectedCellEnd = end;
        selectedProgram = program;
        selectedChannel = channel;
        selectedId = channel->id;
        // For a gap the start is -1, which tells getSelectedChannel() that there is no program to
        // find again.
        selectedProgramStart = program ? program->startTime : -1;
        Guide::setSelectedTime(cursor, begin, end);
        kind = channel->fPremium ? CELL_SELECTED_PREMIUM : CELL_SELECTED;
    }
    lastCellBegin = begin;
    return kind;
}

int GuideView::renderCell(plat::DeviceContext* hdc, int cx, int cy, int cellWidth, const std::string& text,
                          CellType kind, int row, int begin, int end)
{
    drawnCells.push_back({row, cx, cellWidth, begin, end, kind, text});
    if (Image* picture = ImageManager::getGuideCell(cellWidth, kind))
        drawImage(hdc, picture, cx, cy);
    const bool selected = kind == CELL_SELECTED || kind == CELL_SELECTED_PREMIUM;
    TextBox* box = selected ? cellHlText : cellText;
    if (!box)
        return -1;
    // The selected cell's box is left alone while it stays, so that its marquee keeps running. The
    // text comes last: it decides whether the marquee runs, against the cell's size and place.
    if (!selected || box->getText() != text || box->getWidth() != cellWidth || box->getHeight() != rowHeight ||
        box->getX() != cx || box->getY() != cy) {
        sizeBox(*box, cellWidth, rowHeight);
        placeAt(*box, cx, cy);
        box->setText(text);
    }
    return drawBox(hdc, *box, selected ? "cellHlText" : "cellText");
}

int GuideView::renderDivider(plat::DeviceContext* hdc, int dx, int dy, CellType kind, bool leftSide)
{
    // A kind without dividers is no failure and gives 0. A delay from the picture itself is not
    // passed on.
    const int index = dividerIndex(kind, leftSide);
    if (index < 0)
        return 0;
    return drawImage(hdc, dividers[static_cast<size_t>(index)], dx, dy) < 0 ? -1 : 0;
}

// Makes the picture on first use and keeps it in the caller's slot, hence the reference to a
// pointer. After a failure the slot stays null and the next call tries again.
Image* GuideView::ownImage(Image*& slot, ImageType imageType, const char* base)
{
    if (!slot && parent)
        slot = WidgetImage::create(imageType, base, parent);
    return slot;
}

// The order of the tests decides for entries with several flags: a back entry that is also a
// folder gets the back icon. The channel must not be null, but the result can be if a picture
// can't be made.
Image* GuideView::entryIcon(GuideChannel* channel)
{
    if (channel->fBack)
        return ownImage(iconBack, IMAGE_ICON_BACK, "iconBack");
    if (channel->fOnDemand)
        return ownImage(iconClip, IMAGE_ICON_CLIP, "iconClip");
    if (channel->fFolder)
        return ownImage(iconFolder, IMAGE_ICON_FOLDER, "iconFolder");
    if (Image* icon = IconManager::getIcon(channel->iconId, true))
        return icon;
    return ownImage(iconGeneric, IMAGE_ICON_GENERIC, "iconGeneric");
}

int GuideView::renderChannelColumn(plat::DeviceContext* hdc, GuideLineup* lineup)
{
    const int count = lineup && view ? lineup->getChannelCount() : 0;
    int delay = 0;
    for (int r = 0; r < rows && r < count; ++r) {
        GuideChannel* channel = lineup->getChannel(wrap(view->topIndex + r, count));
        if (!channel)
            return -1;
        const int rowTop = y + gridY + r * rowHeight;
        if (channelNumber) {
            channelNumber->setText(channel->number < 1 ? "" : std::to_string(channel->number));
            placeAt(*channelNumber, x, rowTop);
            delay = delayOf(delay, drawBox(hdc, *channelNumber, "channelNumber"));
        }
        Image* icon = entryIcon(channel);
        if (!icon)
            continue;
        // Centres a narrow icon: 30 pixels in a width of 40 start 5 further right. A wider one
        // starts at the row's offset, and the clip cuts it to iconWidth.
        const int iconX = x + iconOffsets[static_cast<size_t>(r)] + std::max(0, iconWidth - icon->getWidth()) / 2;
        const plat::Rect clip{iconX, rowTop + 1, iconX + iconWidth, rowTop + 1 + iconHeight};
        drawImage(hdc, icon, iconX, rowTop + 1, &clip);
    }
    return delay;
}

// The mini view draws no top frame, so its side frames begin at the view's upper edge.
int GuideView::frameTop() const { return fMini ? 0 : pictureHeight(frame[TOP]); }

void GuideView::drawFrame(plat::DeviceContext* hdc, size_t slot, int fx, int fy)
{
    if (frame[slot])
        drawImage(hdc, frame[slot], fx, fy);
}

void GuideView::renderLeftFrame(plat::DeviceContext* hdc)
{
    drawFrame(hdc, LEFT, x, y + frameTop());
    drawFrame(hdc, LEFT_ALPHA, x + pictureWidth(frame[LEFT]), y + frameTop());
}

void GuideView::renderOuterFrame(plat::DeviceContext* hdc)
{
    if (!fMini)
        drawFrame(hdc, TOP, x, y);
    // Alpha pieces lie just inside the solid ones: with x 0 and width 640, a RIGHT of 10 pixels
    // starts at 630 and a RIGHT_ALPHA of 4 at 626. A missing picture counts as 0.
    const int rightX = x + width - pictureWidth(frame[RIGHT]);
    drawFrame(hdc, RIGHT, rightX, y + frameTop());
    drawFrame(hdc, RIGHT_ALPHA, rightX - pictureWidth(frame[RIGHT_ALPHA]), y + frameTop());
    if (!fMini)
        drawFrame(hdc, TOP_ALPHA, x, y + pictureHeight(frame[TOP]));
    const int bottomY = y + height - pictureHeight(frame[BOTTOM]);
    drawFrame(hdc, BOTTOM, x, bottomY);
    drawFrame(hdc, BOTTOM_ALPHA, x, bottomY - pictureHeight(frame[BOTTOM_ALPHA]));
}

int GuideView::renderHeader(plat::DeviceContext* hdc, GuideLineup* lineup)
{
    int delay = 0;
    for (int j = 0; j < columns && timeSlot[0] && timeSlot[1]; ++j) {
        const int slotTime = viewStart + j * halfHour;
        SYSTEMTIME t;
        Utils::getSystemTimeFromEpoch(slotTime, t);
        const int colX = x + gridX + j * (gridWidth / columns);
        const std::string hour = clockText(slotTime, false);
        timeSlot[0]->setText(hour);
        placeAt(*timeSlot[0], colX, y + headerY);
        delay = delayOf(delay, drawBox(hdc, *timeSlot[0], "timeSlot"));
        timeSlot[1]->setText(t.hour >= 12 ? "PM" : "AM");
        // textWidth() measures the hour set above, so this must follow that setText(); AM or PM
        // starts one pixel after the hour.
        placeAt(*timeSlot[1], colX + std::max(0, timeSlot[0]->textWidth(hdc)) + 1, y + headerY);
        delay = delayOf(delay, drawBox(hdc, *timeSlot[1], "timeSlot"));
    }
    const long sinceDigit = Utils::getTime() - lastDigitTime;
    if (breadcrumbs) {
        sizeBox(*breadcrumbs, width, breadcrumbHeight);
        placeAt(*breadcrumbs, x, y + breadcrumbY);
        breadcrumbs->setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    }
    // The same area shows the typed number while its time runs, else the brand picture if there is
    // program data, else the line-up's name. For a typed number, the time left is merged into the
    // delay.
    if (typedNumber >= 0 && sinceDigit < typingWindowMs) {
        if (breadcrumbs) {
            breadcrumbs->setText(std::to_string(typedNumber));
            delay = delayOf(delay, drawBox(hdc, *breadcrumbs, "breadcrumbs"));
        }
        delay = delayOf(delay, static_cast<int>(typingWindowMs - sinceDigit));
    } else if (fGrid && brand) {
        drawImage(hdc, brand, x + brandX, y + brandY);
    } else if (breadcrumbs) {
        breadcrumbs->setText(lineup->name);
        delay = delayOf(delay, drawBox(hdc, *breadcrumbs, "breadcrumbs"));
    }
    if (description) {
        const std::string text = getDescription();
        // Setting the same text again is avoided, so that a running marquee is left alone.
        if (description->getText() != text)
            description->setText(text);
        delay = delayOf(delay, drawBox(hdc, *description, "description"));
    }
    return delay;
}
