#pragma once

// Owned copies of NUL-terminated texts, as every protocol type keeps them.

// A new copy of the text (strlen + 1 bytes, freed with deleteString), or null for null.
[[nodiscard]] char* duplicateString(const char* text);
// Frees a copy made by duplicateString; nothing for null.
void deleteString(char* text);
