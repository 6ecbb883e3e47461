#include "StringCopy.h"

#include <cstdint>
#include <cstring>

#include "BlockPool.h"

namespace {

// Each copy follows a prefix that holds the size of its block (0 for one larger than the pool's
// blocks), so that freeing it measures nothing.
using Prefix = uint16_t;
static_assert(BlockPool::MaxSize <= UINT16_MAX, "a pool block's size fits the prefix");

} // namespace

char* duplicateString(const char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(text) + 1;
    const size_t size = sizeof(Prefix) + length;
    auto* block = static_cast<char*>(BlockPool::allocate(size));
    const Prefix prefix = size <= BlockPool::MaxSize ? static_cast<Prefix>(size) : 0;
    std::memcpy(block, &prefix, sizeof prefix);
    std::memcpy(block + sizeof prefix, text, length);
    return block + sizeof prefix;
}

void deleteString(char* text)
{
    if (text == nullptr) {
        return;
    }
    char* block = text - sizeof(Prefix);
    Prefix prefix;
    std::memcpy(&prefix, block, sizeof prefix);
    BlockPool::release(block, prefix == 0 ? BlockPool::MaxSize + 1 : prefix);
}
