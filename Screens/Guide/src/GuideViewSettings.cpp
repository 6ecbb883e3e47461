/*
 * Hands a layout's stored numbers and pictures to a guide view, one setter per group, and combines
 * the setters' answers into a single result.
 */
#include "GuideViewSettings.h"

#include "GuideView.h"

bool GuideViewSettings::applyTo(GuideView& view) const
{
    const auto& o = iconOffsets;
    const auto& f = frame;
    bool ok = view.setGridSize(columns, rows);
    // The setter stands to the left of && so that it runs even after an earlier refusal. With ok
    // first, one refused group would skip all the later ones; this way the view still gets every
    // setting it accepts.
    ok = view.setRowDimensions(grid[0], grid[1], grid[2], grid[3]) && ok;
    ok = view.setHeaderDimensions(header[0], header[1]) && ok;
    ok = view.setBreadcrumbDimensions(breadcrumb[0], breadcrumb[1]) && ok;
    ok = view.setChannelWidth(channelWidth) && ok;
    ok = view.setIconDimensions(icon[0], icon[1]) && ok;
    ok = view.setIconOffsets(o[0], o[1], o[2], o[3], o[4], o[5]) && ok;
    ok = view.setDescriptionDimensions(description[0], description[1], description[2]) && ok;
    ok = view.setFrame(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]) && ok;
    ok = view.setLeftArrowDimensions(leftArrow[0], leftArrow[1], leftArrow[2], leftArrow[3]) && ok;
    ok = view.setRightArrowDimensions(rightArrow[0], rightArrow[1], rightArrow[2], rightArrow[3]) && ok;
    ok = view.setUpArrowDimensions(upArrow[0], upArrow[1], upArrow[2], upArrow[3]) && ok;
    ok = view.setDownArrowDimensions(downArrow[0], downArrow[1], downArrow[2], downArrow[3]) && ok;
    return ok;
}
