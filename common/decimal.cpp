// The decimal grammar is checked here, byte by byte, before anything converts the text: what
// the C library accepts beyond the grammar never gets that far.
#include "common/decimal.h"

#include <charconv>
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

} // namespace

NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value) {
    if (!isDecimalFloat(text, length)) {
        return NumberProblem::NotANumber;
    }
    // from_chars gives strtof's correctly rounded float in a fraction of its time (a million
    // points of a points file are four million numbers), but takes no '+' and refuses an
    // underflow instead of rounding it; only then does strtof convert a copy and say which way
    // the number left the range, an underflow kept as the nearest float (zero or a subnormal).
    // A C++ library without floating-point from_chars (emscripten's libc++) takes strtof alone:
    // the same floats, only slower.
    float parsed = 0;
#if defined(__cpp_lib_to_chars)
    const char* from = text[0] == '+' ? text + 1 : text;
    const std::from_chars_result r = std::from_chars(from, text + length, parsed);
    if (r.ec == std::errc() && r.ptr == text + length) {
        value = parsed;
        return NumberProblem::None;
    }
#endif
    // A grammatical text holds no NUL, so a NUL-terminated copy is the whole of it.
    parsed = std::strtof(std::string(text, length).c_str(), nullptr);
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
