#pragma once

#include "ByteArray.h"
#include "Writer.h"

// A Writer that appends everything written to its own byte array, and lends its free end.
class ByteArrayWriter : public Writer {
public:
    ByteArrayWriter() = default;
    ByteArrayWriter(const ByteArrayWriter&) = delete;
    ByteArrayWriter& operator=(const ByteArrayWriter&) = delete;

    void write(char c) override { bytes.addByte(c); }
    void write(const char* text) override { bytes.addString(text); }
    void write(const char* data, size_t n) override { bytes.addBytes(data, n); }
    void flush() override {}
    char* lend(size_t n, size_t& available) override { return bytes.room(n, available); }
    void keep(size_t filled) override { bytes.fill(filled); }

    const char* getBytes() const { return bytes.getBytes(); }
    unsigned getLength() const { return bytes.getLength(); }
    // A new NUL-terminated copy of what was written; the caller frees it with delete[].
    [[nodiscard]] char* toString() const { return bytes.toString(); }

private:
    ByteArray bytes;
};
