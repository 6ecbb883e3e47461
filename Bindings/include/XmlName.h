#pragma once

#include <cstddef>

// An element or attribute name and its length in bytes, taken from a string literal when the
// program is compiled, so that the writer never measures a name.
struct XmlName {
    template <size_t N>
    constexpr XmlName(const char (&literal)[N]) : text(literal), length(N - 1)
    {
        // The writer copies a name and its markup with one check of its room.
        static_assert(N <= MaxLength + 1, "an XML name of at most MaxLength bytes");
    }

    static constexpr size_t MaxLength = 256;

    const char* text;
    size_t length;
};
