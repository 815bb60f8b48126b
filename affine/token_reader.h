// Reads a collection file as a stream of whitespace-separated numbers, one token at a time, and
// says why a token could not be taken as the number asked for, on which line, and what it was.
#pragma once

#include <cstdio>

// Why a token could not be read: kind, and what a message says in brackets after the item that
// could not be read ("could not read the count (the file ended)").
#define HM_TOKEN_PROBLEMS(X)                                                                       \
    X(None, "")                                                                                    \
    X(End, "the file ended")                                                                       \
    X(NotANumber, "not a number")                                                                  \
    X(TooLong, "a token too long")                                                                 \
    X(OutOfRange, "out of range")                                                                  \
    X(ReadError, "a read error")

enum class TokenProblem {
#define HM_TOKEN_KIND(kind, message) kind,
    HM_TOKEN_PROBLEMS(HM_TOKEN_KIND)
#undef HM_TOKEN_KIND
};

// The message of the table above; "" for None.
const char* tokenProblemText(TokenProblem problem);

// Tokens are at most this many bytes; the reader never reads a byte past the cap, so an endless
// token (a device that never ends) stops at once.
constexpr int kTokenCapacity = 127;

class TokenReader {
  public:
    explicit TokenReader(std::FILE* file) : file_(file) {}

    // The decimal grammar of common/decimal.h. A value that rounds to zero or to a subnormal is
    // kept as the nearest float.
    TokenProblem readFloat(float& value);
    // Decimal, or 0x hexadecimal, or 0 octal.
    TokenProblem readInt(int& value);
    // The next token whatever it holds: None (or TooLong, its first kTokenCapacity bytes kept),
    // End or ReadError. For a look past what a file promised, which nothing converts.
    TokenProblem readWord();

    // The last token read (up to the cap, NUL bytes included) and the line it starts on,
    // counted from 1; after End, the last line of the file.
    const char* token() const { return token_; }
    int tokenLength() const { return length_; }
    long long tokenLine() const { return tokenLine_; }
    // errno of a ReadError.
    int readError() const { return error_; }

  private:
    TokenProblem next();

    std::FILE* file_;
    char token_[kTokenCapacity + 1] = {};
    int length_ = 0;
    long long line_ = 1;
    long long tokenLine_ = 0;
    int error_ = 0;
};
