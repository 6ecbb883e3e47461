#pragma once

#include <cstddef>

#include "AbstractList.h"

// A growable byte buffer (base64 content, written XML). The bytes are not NUL-terminated.
class ByteArray : public AbstractList {
public:
    ByteArray();
    // Capacity exactly n, holding a copy of the n bytes.
    ByteArray(const char* bytes, unsigned n);

    // The storage; null while nothing was ever stored.
    const char* getBytes() const { return reinterpret_cast<const char*>(items.get()); }

    // Appends one byte, growing by the list rule.
    void addByte(char byte);
    // Appends the text without its NUL, growing to exactly the length needed.
    void addString(const char* text);
    // Appends n bytes; growth is amortised like addByte, so long runs of appends stay linear.
    void addBytes(const char* bytes, size_t n);
    // Room for at least n bytes after the stored ones, grown as addBytes grows; available is set to
    // all the room there is. The bytes written there count once fill is told how many they are.
    [[nodiscard]] char* room(size_t n, size_t& available);
    // Counts the first n bytes of the room as stored.
    void fill(size_t n);
    // A new NUL-terminated copy of the bytes; the caller frees it with delete[].
    [[nodiscard]] char* toString() const;
    [[nodiscard]] virtual ByteArray* cloneByteArray() const;
};
