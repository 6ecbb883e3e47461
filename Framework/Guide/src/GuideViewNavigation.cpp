// GuideView: moving the selection, choosing it, and the description of the selection.
#include "GuideView.h"

#include "Events.h"
#include "Guide.h"
#include "Logging.h"
#include "ScreenType.h"
#include "Utils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The parent of a line-up as far as the guide knows it; -1 when unknown.
int parentOf(int lineupId)
{
    const GuideLineup* lineup = Guide::getLineup(lineupId, -1);
    return lineup ? lineup->parentId : -1;
}

} // namespace

GuideChannel* GuideView::getSelectedChannel()
{
    // Both pointers lead into Guide's data and hold only for the revision they were taken from. If
    // the channel is gone, both become null and stay so until a later drawing finds a selection.
    if (selectedChannel && selectionRevision != Guide::getRevision()) {
        // The line-up was replaced since the drawing: find the entry again by its id.
        const int id = selectedId;
        const int start = selectedProgramStart;
        GuideLineup* lineup = shownLineup();
        selectedChannel = lineup ? lineup->getChannelById(id) : nullptr;
        selectedProgram = nullptr;
        if (selectedChannel && start >= 0)
            for (const auto& program : selectedChannel->programs)
                if (program->startTime == start)
                    selectedProgram = program.get();
        selectionRevision = Guide::getRevision();
    }
    return selectedChannel;
}

GuideProgram* GuideView::getSelectedProgram()
{
    // Called for its side effect: it renews selectedProgram too.
    getSelectedChannel();
    return selectedProgram;
}

// The old bounds don't fit another line-up. At -1, right() leaves the cursor alone and left()
// scrolls, until a drawing sets real values.
void GuideView::resetCellBounds()
{
    selectedCellEnd = -1;
    prevCellBegin = -1;
}

void GuideView::moveRows(int n)
{
    GuideLineup* lineup = shownLineup();
    const int count = lineup ? lineup->getChannelCount() : 0;
    // When all entries fit, the selection runs round in place: with 4 entries, a step down from
    // row 3 gives row 0.
    if (rows >= count) {
        view->selectedRow += n;
        if (view->selectedRow > count - 1)
            view->selectedRow = 0;
        else if (view->selectedRow < 0)
            view->selectedRow = count - 1;
        view->topIndex = 0;
        return;
    }
    const int moved = view->selectedRow + n;
    // At the grid's edge the list moves instead of the row: with 5 rows and 20 entries, a step
    // down from row 4 stays there and raises topIndex by 1. Moving by rows, as checkArrows() does,
    // turns a full page.
    if (moved > rows - 1) {
        view->selectedRow = rows - 1;
        view->topIndex = wrap(view->topIndex + n, count);
    } else if (moved < 0) {
        view->selectedRow = 0;
        view->topIndex = wrap(view->topIndex + n, count);
    } else {
        view->selectedRow = moved;
    }
}

bool GuideView::down(int n)
{
    GuideLineup* lineup = shownLineup();
    // Fetched again because the line-up may have changed since the last render().
    view = Guide::getLineupView(Guide::getLineupId());
    if (!lineup || !view || lineup->getChannelCount() == 0)
        return false;
    moveRows(n);
    fNeedsCheck = true;
    return true;
}

bool GuideView::up(int n) { return down(-n); }

bool GuideView::right()
{
    fNeedsCheck = true;
    if (!fGrid)
        return false;
    const int windowEnd = viewStart + columns * halfHour;
    int cursor = Guide::getSelectedTime();
    // An unknown cell end (-1) lies before the window's end too: no scrolling, and the guide keeps
    // the cursor, since it stores no negative time.
    if (selectedCellEnd < windowEnd) {
        // A cell's end is exclusive, so this is the first second of the next cell.
        cursor = selectedCellEnd;
    } else {
        // The selected cell reaches the window's end: the window moves on and the cursor keeps its
        // time, unless it would lie left of the new start.
        viewStart += halfHour;
        cursor = std::max(viewStart, cursor);
    }
    Guide::setSelectedTime(cursor, -1, -1);
    return true;
}

bool GuideView::left()
{
    fNeedsCheck = true;
    if (!fGrid)
        return false;
    int cursor = Guide::getSelectedTime();
    // After a step left the cursor equals prevCellBegin until the next drawing. One second less
    // takes a second step into the cell before: 10:30:00 becomes 10:29:59.
    if (prevCellBegin == cursor)
        --prevCellBegin;
    if (prevCellBegin >= viewStart) {
        cursor = prevCellBegin;
    } else {
        viewStart -= halfHour;
        cursor = std::min(cursor, viewStart + columns * halfHour - 1);
    }
    Guide::setSelectedTime(cursor, -1, -1);
    return true;
}

bool GuideView::pageRight()
{
    fNeedsCheck = true;
    viewStart += columns * halfHour;
    Guide::setSelectedTime(viewStart, -1, -1);
    return true;
}

bool GuideView::pageLeft()
{
    fNeedsCheck = true;
    const int old = viewStart;
    viewStart -= columns * halfHour;
    // This is the last second of the page before. If that lies before the current half hour,
    // settleTimeWindow() corrects it at the next render().
    Guide::setSelectedTime(old - 1, -1, -1);
    return true;
}

bool GuideView::back()
{
    fNeedsCheck = true;
    const int parentId = Guide::getParentLineupId();
    if (parentId < 0) {
        Events::postEvent(EVENT_SET_SCREEN, SCREEN_MAIN_MENU, 0);
        return true;
    }
    Guide::setLineupId(parentId);
    // The parent's own parent has to be looked up; if unknown it is -1, and the next back() leads
    // to the main menu.
    Guide::setParentLineupId(parentOf(parentId));
    resetCellBounds();
    Events::postEvent(EVENT_RENDER, -1);
    return true;
}

GuideChannel* GuideView::channelUnderCursor()
{
    view = Guide::getLineupView(Guide::getLineupId());
    // The drawn selection counts only while line-up, row and top are unchanged. After up() or
    // down() without a redraw the entry is worked out from the position, so select() gets the new
    // one.
    if (!view || (Guide::getLineupId() == drawnLineupId && view->selectedRow == drawnRow && view->topIndex == drawnTop))
        return getSelectedChannel();
    GuideLineup* lineup = shownLineup();
    const int count = lineup ? lineup->getChannelCount() : 0;
    return count > 0 ? lineup->getChannel(wrap(view->topIndex + view->selectedRow, count)) : nullptr;
}

bool GuideView::select()
{
    GuideChannel* channel = channelUnderCursor();
    if (!channel)
        return false;
    fNeedsCheck = true;
    // The new ids are gathered here and handed to Guide at the end, because shownLineup() and the
    // channel event below still need the present ones.
    int shown = Guide::getLineupId();
    int shownParent = Guide::getParentLineupId();
    // The order of the cases matters: a premium folder gets the subscription handling and is not
    // opened. An entry that fits no case leaves the line-up as it is.
    if (channel->fBack && channel->targetLineupId >= 0) {
        shown = channel->targetLineupId;
        shownParent = parentOf(shown);
        resetCellBounds();
        Guide::setNavigating(true);
    } else if (channel->fPremium) {
        GuideLineup* lineup = shownLineup();
        const std::string package = lineup ? lineup->getPkgNameById(channel->id) : "";
        Guide::setCurrentChannel(channel, true);
        if (!package.empty())
            Events::postEvent(EVENT_SET_SCREEN, SCREEN_PREMIUM_PURCHASE, 0);
        else
            Utils::KeloAlert("Sorry. There is no subscription information for this channel", "Subscription", "ERROR");
        Guide::setNavigating(false);
        Logging::logMsoTVAppGuideSelect(channel->fFolder ? "folder" : "channel", true, channel->name, channel->id);
    } else if (channel->fFolder) {
        resetCellBounds();
        Guide::getLineupView(channel->id);
        Guide::setNavigating(true);
        Logging::logMsoTVAppGuideSelect("folder", false, channel->name, channel->id);
        shownParent = shown;
        shown = channel->id;
    } else if (!channel->url.empty()) {
        Logging::logMsoTVAppShowScreen(channel->name, channel->url);
        // Read before setCurrentChannel() is given the new channel, so that the comparison is with
        // the one playing until now.
        const ChannelInfo* playing = Guide::getCurrentChannel(false);
        if (playing && !playing->url.empty() && playing->url != channel->url)
            Events::postEvent(EVENT_CHANNEL_CHANGED, shown, channel->id);
        Guide::setCurrentChannel(channel, false);
        if (Utils::getCurrentScreen() == SCREEN_STREAMING)
            Events::postEvent(EVENT_RENDER, -1);
        else
            Events::postEvent(EVENT_SET_SCREEN, SCREEN_STREAMING, 0);
        Guide::setNavigating(false);
    }
    Guide::setLineupId(shown);
    Guide::setParentLineupId(shownParent);
    return true;
}

bool GuideView::addChannelInput(int digit)
{
    GuideLineup* lineup = shownLineup();
    view = Guide::getLineupView(Guide::getLineupId());
    if (!lineup || !view || digit < 0 || digit > 9)
        return false;
    const long now = Utils::getTime();
    // A long pause starts a new number, and so does a value too large for another digit: 214748363
    // times 10 plus 9 still fits in a 32-bit int. Typing 4 and then 2 gives 42.
    if (typedNumber < 0 || now - lastDigitTime > typingWindowMs || typedNumber > (INT_MAX - 9) / 10)
        typedNumber = digit;
    else
        typedNumber = typedNumber * 10 + digit;
    lastDigitTime = now;
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < lineup->getChannelCount(); ++i) {
        const long long distance = std::llabs(static_cast<long long>(lineup->getChannel(i)->number) - typedNumber);
        // Only a smaller distance replaces the best, so a tie goes to the earlier entry. With
        // channels 40 and 45, typing 42 picks 40.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best >= 0) {
        view->topIndex = best;
        view->selectedRow = 0;
    }
    fNeedsCheck = true;
    return true;
}

bool GuideView::checkArrows(int px, int py)
{
    const int ox = px - x;
    const int oy = py - y;
    if (upArrow.contains(ox, oy))
        return up(rows);
    if (downArrow.contains(ox, oy))
        return down(rows);
    if (leftArrow.contains(ox, oy))
        return pageLeft();
    if (rightArrow.contains(ox, oy))
        return pageRight();
    return false;
}

bool GuideView::checkCells(int px, int py)
{
    const int x0 = x + gridX;
    const int top = y + gridY;
    if (rows <= 0 || rowHeight <= 0 || gridWidth <= 0 || px < x0 || px > x0 + gridWidth || py < top ||
        py > top + rows * rowHeight)
        return false;
    // The lower border counts as inside and would give one row too many: with 5 rows of 20 pixels,
    // 100 gives 5, which is held to 4.
    const int row = std::min((py - top) / rowHeight, rows - 1);
    // Scales the distance to the window: 90 of 360 pixels with 3 columns is a quarter of 90
    // minutes, so 22.5 minutes after viewStart.
    const int time = viewStart + static_cast<int>(static_cast<double>(px - x0) / gridWidth * columns * halfHour);
    view = Guide::getLineupView(Guide::getLineupId());
    if (!view)
        return true;
    fNeedsCheck = true;
    // A click on the selected cell chooses it; elsewhere it moves the selection. A row below the
    // last entry is corrected by clampPosition() at the next render().
    if (row == view->selectedRow && time >= Guide::getSelectedBeginTime() && time <= Guide::getSelectedEndTime()) {
        select();
        return true;
    }
    Guide::setSelectedTime(time, 0, 0);
    view->selectedRow = row;
    return true;
}

bool GuideView::highlightCurrentChannel()
{
    const ChannelInfo* playing = Guide::getCurrentChannel(false);
    return playing && Guide::jump(playing->lineupId, playing->channelId);
}

std::string GuideView::getDescription()
{
    // Must come first, since it renews the selectedProgram read below.
    GuideChannel* channel = getSelectedChannel();
    if (!channel || channel->fBack)
        return "";
    if (const GuideProgram* program = selectedProgram) {
        std::string text = program->name;
        // Times are added when both values are set, as in "News (6:00pm - 6:30pm)".
        if (program->startTime > 0 && program->duration != 0)
            text += " (" + clockText(program->startTime, true) + " - " + clockText(program->startTime + program->duration, true) +
                    ")\n";
        return text + program->description;
    }
    return channel->name + "\n" + channel->description;
}
