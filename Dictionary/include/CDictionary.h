#pragma once

#include <cstddef>
#include <string>

// The Dictionary library: the English interface texts by number, built when the library is
// loaded. No other library links it.
class CDictionary {
public:
    CDictionary() = delete;

    static constexpr size_t kStringCount = 95;

    // A copy of the text of that id; empty for kStringCount and above.
    static std::string getString(unsigned id);
    // The library's module handle: an address that identifies the loaded library.
    static const void* getInstance();
};
