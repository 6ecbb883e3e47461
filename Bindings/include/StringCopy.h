#pragma once

#include <memory>

// Owned copies of NUL-terminated texts, as every protocol type keeps them.

// A new copy of the text (strlen + 1 bytes, freed with deleteString), or null for null.
[[nodiscard]] char* duplicateString(const char* text);
// Frees a copy made by duplicateString; nothing for null.
void deleteString(char* text);

struct StringDelete {
    void operator()(char* text) const { deleteString(text); }
};
// A text copy owned by its holder.
using OwnedString = std::unique_ptr<char[], StringDelete>;
