// Reads a collection file as a stream of whitespace-separated numbers, one token at a time, and
// says why a token could not be taken as the number asked for.
#pragma once

#include <cstdio>

enum class TokenProblem {
    None,       // the number was read
    End,        // the file ended first
    NotANumber, // a token that is not a whole number of the asked kind (a NUL byte included)
    TooLong,    // longer than any number a person writes into the file; reading stops at the cap
    OutOfRange, // a float beyond single precision, or an int beyond 32 bits
};

// Tokens are at most this many bytes; the reader never reads a byte past the cap, so an endless
// token (a device that never ends) stops at once.
constexpr int kTokenCapacity = 127;

struct TokenReader {
    std::FILE* file;

    // Optional sign, digits with an optional point and fraction, optional exponent; no inf, nan
    // or hexadecimal floats. A value that rounds to zero or to a subnormal is kept as the
    // nearest float.
    TokenProblem readFloat(float& value);
    // Decimal, or 0x hexadecimal, or 0 octal.
    TokenProblem readInt(int& value);

  private:
    // The next token into text (NUL-terminated) with its length in bytes, which counts any NUL
    // byte inside the token, so that such a token never parses as its first part.
    TokenProblem next(char (&text)[kTokenCapacity + 1], int& length);
};
