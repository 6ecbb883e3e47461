#pragma once

#include <cstddef>

// The character sink of the XML writer.
class Writer {
public:
    virtual ~Writer();

    virtual void write(char c) = 0;
    // Writes the text without its NUL.
    virtual void write(const char* text) = 0;
    // Writes n bytes; by default one at a time.
    virtual void write(const char* bytes, size_t n);
    virtual void flush() = 0;
};
