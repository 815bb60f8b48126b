// Message escaping and strict number parsing for the command line program.
#include "hypermeridian-affine/text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/escape.h"

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// True when text[0, length) is a decimal float by the collection file's grammar.
bool isDecimalFloat(const char* s, std::size_t length) {
    const char* end = s + length;
    if (s != end && (*s == '+' || *s == '-')) {
        ++s;
    }
    int digits = 0;
    while (s != end && isDigit(*s)) {
        ++s;
        ++digits;
    }
    if (s != end && *s == '.') {
        ++s;
        while (s != end && isDigit(*s)) {
            ++s;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (s != end && (*s == 'e' || *s == 'E')) {
        ++s;
        if (s != end && (*s == '+' || *s == '-')) {
            ++s;
        }
        if (s == end || !isDigit(*s)) {
            return false;
        }
        while (s != end && isDigit(*s)) {
            ++s;
        }
    }
    return s == end;
}

} // namespace

std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    forEachEscaped(text.data(), text.size(), [&](const char* piece) { out += piece; });
    return out;
}

NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value) {
    // The grammar check sees every byte, NUL included, before the C library sees a copy that
    // ends at the first NUL; a grammatical token holds no NUL, so the copy is the whole token.
    if (!isDecimalFloat(text, length)) {
        return NumberProblem::NotANumber;
    }
    std::string copy(text, length);
    const float parsed = std::strtof(copy.c_str(), nullptr);
    if (std::isinf(parsed)) {
        return NumberProblem::OutOfRange;
    }
    value = parsed;
    return NumberProblem::None;
}

const char* numberProblemText(NumberProblem problem) {
    switch (problem) {
    case NumberProblem::NotANumber:
        return "is not a decimal number";
    case NumberProblem::OutOfRange:
        return "is beyond the range of a float";
    case NumberProblem::None:
        break;
    }
    return "";
}
