// The decimal grammar: from_chars where it reads the same numbers, and a check byte by byte
// before the C library converts anything else, so that what it accepts beyond the grammar is
// never taken.
#include "common/decimal.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using decimal_detail::isDigit;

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

float strtoReal(const char* text, float*) {
    return std::strtof(text, nullptr);
}
double strtoReal(const char* text, double*) {
    return std::strtod(text, nullptr);
}

template <class Real>
NumberProblem parseDecimal(const char* text, std::size_t length, Real& value) {
    Real read = 0;
    if (decimal_detail::readDecimal(text, text + length, read) == text + length) {
        value = read;
        return NumberProblem::None;
    }
    if (!isDecimalFloat(text, length)) {
        return NumberProblem::NotANumber;
    }
    // Only an underflow or a number beyond the range gets here. A grammatical text holds no NUL,
    // so a NUL-terminated copy is the whole of it; strtof says which way the number left the
    // range, an underflow kept as the nearest float (zero or a subnormal).
    const Real parsed = strtoReal(std::string(text, length).c_str(), static_cast<Real*>(nullptr));
    if (std::isinf(parsed)) {
        return NumberProblem::OutOfRange;
    }
    value = parsed;
    return NumberProblem::None;
}

} // namespace

NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value) {
    return parseDecimal(text, length, value);
}

NumberProblem parseDecimalDouble(const char* text, std::size_t length, double& value) {
    return parseDecimal(text, length, value);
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
