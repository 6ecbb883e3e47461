#include "PremiumLayoutRows.h"

#include "ScrollableHandler.h"

namespace {

constexpr LayoutRgb white{255, 255, 255};
constexpr LayoutRgb black{0, 0, 0};

EventHandler* scrollHandler(Screen&)
{
    return new ScrollableHandler();
}

// The text's rectangle, shared by its scroll area.
std::array<LayoutPlace, layoutSizes> textPlaces(const PremiumLayoutRows::Names& n)
{
    return PremiumLayoutRows::places({n[0], 8, 40, 224, 182}, {n[1], 8, 38, 224, 94}, {n[2], 8, 38, 304, 94},
                                     {n[3], 8, 38, 304, 94});
}

} // namespace

std::array<plat::Size, layoutSizes> PremiumLayoutRows::areas(bool square)
{
    return bySize<plat::Size>({240, 268}, square ? plat::Size{240, 188} : plat::Size{}, {320, 188}, {320, 248});
}

std::array<LayoutPlace, layoutSizes> PremiumLayoutRows::places(const LayoutPlace& portrait, const LayoutPlace& square,
                                                               const LayoutPlace& landscape,
                                                               const LayoutPlace& square320)
{
    return bySize<LayoutPlace>(portrait, square, landscape, square320);
}

LayoutRow PremiumLayoutRows::titleBar(const Names& n)
{
    return {.key = "title",
            .image = true,
            .at = places({n[0], 0, 0, 0, 0, IMAGE_PREMIUM_TITLE_BAR_PORTRAIT},
                         {n[1], 0, 0, 0, 0, IMAGE_PREMIUM_TITLE_BAR_PORTRAIT},
                         {n[2], 0, 0, 0, 0, IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE},
                         {n[3], 0, 0, 0, 0, IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE})};
}

LayoutRow PremiumLayoutRows::footer(const Names& n)
{
    return {.key = "footer",
            .image = true,
            .at = places({n[0], 0, 252, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT}, {n[1], 0, 172, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                         {n[2], 0, 168, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE},
                         {n[3], 0, 229, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE})};
}

LayoutRow PremiumLayoutRows::text(const char* key, const Names& n, const char* initialText)
{
    return {.key = key,
            .type = CONTROL_TEXT_BOX,
            .at = textPlaces(n),
            .style = {.font = {"Verdana", 15, 0},
                      .textColor = white,
                      .background = black,
                      .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                      .multiLine = true,
                      .growsToText = true,
                      .text = initialText}};
}

LayoutRow PremiumLayoutRows::scroller(const char* key, const Names& n, const char* scrolls)
{
    return {.key = key, .type = CONTROL_SCROLLABLE, .at = textPlaces(n), .handler = scrollHandler, .scrolls = scrolls,
            .step = 5};
}

LayoutRow PremiumLayoutRows::progressBar(const Names& n)
{
    return {.key = "progress",
            .type = CONTROL_CYLON_PROGRESS_BAR,
            .at = places({n[0], 0, 258, 240, 10}, {n[1], 0, 178, 240, 10}, {n[2], 0, 178, 320, 10},
                         {n[3], 0, 238, 320, 10})};
}

LayoutStyle PremiumLayoutRows::labelStyle(const char* text)
{
    return {.font = {"Verdana", 14, 1},
            .textColor = white,
            .background = std::nullopt,
            .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
            .text = text};
}
