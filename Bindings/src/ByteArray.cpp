/*
 * Keeps a growable run of bytes on AbstractList with elements of one byte, so length counts bytes.
 * Single bytes go through appendElement, while blocks are copied in directly once the storage is
 * large enough. A caller may also write in place: room hands out the free space behind length, and
 * fill then counts what was written there.
 */
#include "ByteArray.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

ByteArray::ByteArray() : AbstractList(1) {}

ByteArray::ByteArray(const char* bytes, unsigned n) : AbstractList(1)
{
    if (n > 0) {
        setCapacity(n);
        std::memcpy(items.get(), bytes, n);
        length = n;
    }
}

void ByteArray::addByte(char byte)
{
    appendElement(&byte);
}

void ByteArray::addString(const char* text)
{
    const size_t n = std::strlen(text);
    if (length + n > UINT_MAX) {
        throw std::length_error("ByteArray: more than 4 GB");
    }
    setCapacity(static_cast<unsigned>(length + n));
    std::memcpy(items.get() + length, text, n);
    length += static_cast<unsigned>(n);
}

void ByteArray::addBytes(const char* bytes, size_t n)
{
    // bytes may be null when n is 0, and memcpy must not be given a null pointer.
    if (n == 0) {
        return;
    }
    size_t available = 0;
    std::memcpy(room(n, available), bytes, n);
    length += static_cast<unsigned>(n);
}

char* ByteArray::room(size_t n, size_t& available)
{
    const size_t needed = length + n;
    if (needed > UINT_MAX) {
        throw std::length_error("ByteArray: more than 4 GB");
    }
    if (needed > capacity) {
        // Growth at least doubles: a full capacity of 10 that needs 11 becomes 24.
        const size_t grown = std::max<size_t>(needed, (static_cast<size_t>(capacity) + 2) * 2);
        setCapacity(static_cast<unsigned>(std::min<size_t>(grown, UINT_MAX)));
    }
    available = capacity - length;
    return reinterpret_cast<char*>(items.get()) + length;
}

void ByteArray::fill(size_t n)
{
    length += static_cast<unsigned>(n);
}

char* ByteArray::toString() const
{
    // The caller owns the array and frees it with delete[].
    char* text = new char[static_cast<size_t>(length) + 1];
    if (length > 0) {
        std::memcpy(text, items.get(), length);
    }
    text[length] = '\0';
    return text;
}

ByteArray* ByteArray::cloneByteArray() const
{
    return new ByteArray(getBytes(), length);
}
