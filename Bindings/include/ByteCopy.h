#pragma once

#include <cstddef>
#include <cstring>

// Copies Width bytes through a value of that size, which the compiler makes one move.
template <size_t Width>
[[gnu::always_inline]] inline void copyWord(char* out, const char* in)
{
    char word[Width];
    std::memcpy(word, in, Width);
    std::memcpy(out, word, Width);
}

// Copies n bytes, without a library call up to 32 of them: names, indents and short runs of text
// are most of what the protocol writer writes. Inlined where n is known when the program is
// compiled, the tests on n fold away and the copy is one or two fixed-size moves. Answers the end.
[[gnu::always_inline]] inline char* copyBytes(char* out, const char* in, size_t n)
{
    if (n >= 17) {
        if (n > 32) {
            std::memcpy(out, in, n);
        } else {
            copyWord<16>(out, in);
            copyWord<16>(out + n - 16, in + n - 16);
        }
    } else if (n >= 8) {
        copyWord<8>(out, in);
        copyWord<8>(out + n - 8, in + n - 8);
    } else if (n >= 4) {
        copyWord<4>(out, in);
        copyWord<4>(out + n - 4, in + n - 4);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
    return out + n;
}
