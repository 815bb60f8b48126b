// Token reading for the collection file: the format's own syntax is checked here, before the C
// library converts a token, so that what the library would accept beyond the format (inf, nan,
// hexadecimal floats, a number cut short by a NUL byte) is rejected.
#include "affine/token_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool isSpace(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The end of the longest decimal float at the start of s, or nullptr if none starts there.
const char* decimalFloatEnd(const char* s) {
    if (*s == '+' || *s == '-') {
        ++s;
    }
    int digits = 0;
    while (isDigit(*s)) {
        ++s;
        ++digits;
    }
    if (*s == '.') {
        ++s;
        while (isDigit(*s)) {
            ++s;
            ++digits;
        }
    }
    if (digits == 0) {
        return nullptr;
    }
    if (*s == 'e' || *s == 'E') {
        ++s;
        if (*s == '+' || *s == '-') {
            ++s;
        }
        if (!isDigit(*s)) {
            return nullptr;
        }
        while (isDigit(*s)) {
            ++s;
        }
    }
    return s;
}

} // namespace

TokenProblem TokenReader::next(char (&text)[kTokenCapacity + 1], int& length) {
    int ch = std::fgetc(file);
    while (ch != EOF && isSpace(ch)) {
        ch = std::fgetc(file);
    }
    if (ch == EOF) {
        return TokenProblem::End;
    }
    length = 0;
    while (ch != EOF && !isSpace(ch)) {
        if (length == kTokenCapacity) {
            return TokenProblem::TooLong;
        }
        text[length++] = static_cast<char>(ch);
        ch = std::fgetc(file);
    }
    text[length] = '\0';
    return TokenProblem::None;
}

TokenProblem TokenReader::readFloat(float& value) {
    char text[kTokenCapacity + 1];
    int length = 0;
    const TokenProblem problem = next(text, length);
    if (problem != TokenProblem::None) {
        return problem;
    }
    if (decimalFloatEnd(text) != text + length) {
        return TokenProblem::NotANumber;
    }
    const float parsed = std::strtof(text, nullptr);
    if (std::isinf(parsed)) {
        return TokenProblem::OutOfRange;
    }
    value = parsed;
    return TokenProblem::None;
}

TokenProblem TokenReader::readInt(int& value) {
    char text[kTokenCapacity + 1];
    int length = 0;
    const TokenProblem problem = next(text, length);
    if (problem != TokenProblem::None) {
        return problem;
    }
    // strtol would skip leading white space, which a token cannot hold, and stop at a NUL byte,
    // which it can: the whole length must be consumed.
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 0);
    if (end == text || end != text + length) {
        return TokenProblem::NotANumber;
    }
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return TokenProblem::OutOfRange;
    }
    value = static_cast<int>(parsed);
    return TokenProblem::None;
}
