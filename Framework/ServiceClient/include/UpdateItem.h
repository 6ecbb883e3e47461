#pragma once

#include <cstdint>
#include <string>

// A module file on the update server that is newer than the installed module.
struct UpdateItem {
    std::wstring fileName;   // the whole file name
    std::wstring moduleName; // the module key: the name before the first "_" and the extension
    uint32_t size = 0;       // low 32 bits of the file size
    uint32_t minor = 0;
    uint32_t major = 0;
    uint32_t build = 0;
};
