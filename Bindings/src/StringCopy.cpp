#include "StringCopy.h"

#include <cstring>

#include "BlockPool.h"

// The copies live in the block pool; the size of a block is found again from its text.
char* duplicateString(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(BlockPool::allocate(size));
    std::memcpy(copy, text, size);
    return copy;
}

void deleteString(char* text)
{
    if (text != nullptr) {
        BlockPool::release(text, std::strlen(text) + 1);
    }
}
