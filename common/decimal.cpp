// The decimal grammar is checked here, byte by byte, before the C library converts a copy: what
// strtof accepts beyond the grammar never gets that far.
#include "common/decimal.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// True when s[0, length) is a decimal float of the grammar.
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

float convert(const char* text) {
    return std::strtof(text, nullptr);
}

} // namespace

NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value) {
    if (!isDecimalFloat(text, length)) {
        return NumberProblem::NotANumber;
    }
    // A grammatical text holds no NUL, so a NUL-terminated copy is the whole of it; the copy
    // stays on the stack for any number a person writes.
    float parsed;
    char copy[128];
    if (length < sizeof copy) {
        for (std::size_t i = 0; i < length; ++i) {
            copy[i] = text[i];
        }
        copy[length] = '\0';
        parsed = convert(copy);
    } else {
        parsed = convert(std::string(text, length).c_str());
    }
    if (std::isinf(parsed)) {
        return NumberProblem::OutOfRange;
    }
    value = parsed;
    return NumberProblem::None;
}

const char* numberProblemText(NumberProblem problem) {
    switch (problem) {
#define HM_NUMBER_TEXT(kind, message)                                                              \
    case NumberProblem::kind:                                                                      \
        return message;
        HM_NUMBER_PROBLEMS(HM_NUMBER_TEXT)
#undef HM_NUMBER_TEXT
    }
    return "";
}
