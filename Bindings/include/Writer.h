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

    // A writer that keeps the bytes in storage of its own may lend the free end of it, so that a
    // producer writes there in place instead of copying through a buffer: room for at least n
    // bytes, with available set to all the room lent; null, the default, when there is none. The
    // producer hands back how many of those bytes it filled with keep before anything else is
    // written; the room is then no longer its own.
    virtual char* lend(size_t n, size_t& available);
    virtual void keep(size_t filled);
};
