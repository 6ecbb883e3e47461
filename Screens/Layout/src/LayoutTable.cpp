/*
 * Looks up rows and sizes in a layout table and checks the table for mistakes. The checks collect
 * messages rather than stop at the first, so one call lists them all.
 */
#include "LayoutTable.h"

#include <cstring>
#include <set>

namespace {

bool sameKey(const char* a, const char* b)
{
    // A null key matches nothing, not even another null.
    return a && b && std::strcmp(a, b) == 0;
}

const char* sizeName(int size)
{
    static const char* const names[layoutSizes] = {"240x320", "240x240", "320x240", "reserved", "320x320"};
    return names[size];
}

} // namespace

bool LayoutTable::hasSize(OrientationType size) const
{
    if (size < 0 || size >= layoutSizes)
        return false;
    const plat::Size& a = area[static_cast<size_t>(size)];
    // Both sides must be above 0, so the empty reserved slot does not count as a size.
    return a.width > 0 && a.height > 0;
}

const LayoutRow* LayoutTable::row(const char* key) const
{
    // With duplicate keys the first row wins. The pointer goes into the vector and holds only
    // while the rows are not changed.
    for (const LayoutRow& r : rows)
        if (sameKey(r.key, key))
            return &r;
    return nullptr;
}

std::vector<std::string> LayoutTable::problems() const
{
    std::vector<std::string> found;
    std::string prefix = std::string(screen ? screen : "?") + ": ";
    // One set covers all rows and sizes, so a name repeated at two sizes of the same row is
    // reported as well.
    std::set<std::string> names;
    for (const LayoutRow& r : rows)
        for (const LayoutPlace& place : r.at)
            if (place.name && !names.insert(place.name).second)
                found.push_back(prefix + "the name \"" + place.name + "\" is used twice");
    // A row that is found has a key equal to the one asked for, so the key cannot be null in the
    // second message.
    auto needName = [&](const char* key, int size, const char* what) {
        const LayoutRow* r = row(key);
        if (!r)
            found.push_back(prefix + what + " names the row \"" + (key ? key : "") + "\", which is not in the table");
        else if (!r->at[static_cast<size_t>(size)].name)
            found.push_back(prefix + what + " names \"" + key + "\", which has no control at " + sizeName(size));
    };
    for (int size = 0; size < layoutSizes; ++size) {
        if (!hasSize(static_cast<OrientationType>(size)))
            continue;
        int drawn = 0;
        for (const LayoutDraw& step : draws) {
            if (step.sizes != 0 && (step.sizes & layoutSizeBit(static_cast<OrientationType>(size))) == 0)
                continue;
            // Steps count by size alone; one whose condition may be false at run time, or whose
            // row is missing, still counts as drawn.
            ++drawn;
            needName(step.key, size, "a draw step");
        }
        // A scroller needs its child only at sizes where the scroller itself is made.
        for (const LayoutRow& r : rows)
            if (r.scrolls && r.at[static_cast<size_t>(size)].name)
                needName(r.scrolls, size, "a scroller");
        if (drawn == 0)
            found.push_back(prefix + "nothing is drawn at " + sizeName(size));
    }
    return found;
}
