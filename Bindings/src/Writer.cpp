/*
 * Defaults for writers: a block goes out byte by byte, and no buffer is lent.
 */
#include "Writer.h"

Writer::~Writer() = default;

void Writer::write(const char* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        write(bytes[i]);
    }
}

char* Writer::lend(size_t /*n*/, size_t& available)
{
    available = 0;
    return nullptr;
}

void Writer::keep(size_t /*filled*/) {}
