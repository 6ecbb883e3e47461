#include "StringCopy.h"

#include <cstring>

char* duplicateString(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

void deleteString(char* text)
{
    delete[] text;
}
