#include "Writer.h"

Writer::~Writer() = default;

void Writer::write(const char* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        write(bytes[i]);
    }
}
