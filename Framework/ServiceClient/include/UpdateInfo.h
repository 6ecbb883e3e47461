#pragma once

#include <string>

// What the update callback is told about one newer module.
struct UpdateInfo {
    std::wstring text;  // stays empty
    int index = 0;      // the item reported
    int count = 0;      // number of items
    int bytesDone = 0;  // always 0: nothing is downloaded
    int itemSize = 0;
    int totalSize = 0;  // the sizes of all items, at most INT_MAX
};
