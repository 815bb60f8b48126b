// The one decimal number grammar of every file and option a user writes: an optional sign,
// digits with an optional point and fraction, an optional exponent. No inf, nan or hexadecimal
// floats, which the C library would take but no user file of this system means.
#pragma once

#include <charconv>
#include <cstddef>
#include <system_error>

// Why a text is not a number of the grammar: kind, and what a message says of the text after
// showing it ("'inf' is not a decimal number").
#define HM_NUMBER_PROBLEMS(X)                                                                      \
    X(None, "")                                                                                    \
    X(NotANumber, "is not a decimal number")                                                       \
    X(OutOfRange, "is beyond the range of a float")

enum class NumberProblem {
#define HM_NUMBER_KIND(kind, message) kind,
    HM_NUMBER_PROBLEMS(HM_NUMBER_KIND)
#undef HM_NUMBER_KIND
};

// The whole of text[0, length) as a float. A value that underflows is kept as the nearest float
// (zero or a subnormal); a NUL byte inside the text makes it no number, so a token never parses
// as its first part.
NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value);
// The same in double, for numbers that are combined before they are rounded to a float (a
// homogeneous coordinate over its divisor); OutOfRange is then beyond the range of a double.
NumberProblem parseDecimalDouble(const char* text, std::size_t length, double& value);

// The message of the table above; "" for None.
const char* numberProblemText(NumberProblem problem);

namespace decimal_detail {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars gives strtof's correctly rounded float in a fraction of its time (a million points
// of a points file are four million numbers). Its grammar is this file's with three
// differences, each kept out here: it takes no '+' (skipped), it takes inf and nan (a number
// must start with a digit or a point after its sign), and it refuses an underflow instead of
// rounding it (left to the caller's strtof). A C++ library without floating-point from_chars
// (emscripten's libc++) reads nothing here, and its callers take strtof alone: the same floats,
// only slower.
template <class Real>
inline const char* readDecimal(const char* text, const char* end, Real& value) {
#if defined(__cpp_lib_to_chars)
    if (text == end) {
        return nullptr;
    }
    const char* from = text; // what from_chars reads
    const char* lead = text; // the first digit or the point
    if (*text == '-') {
        lead = text + 1;
    } else if (*text == '+') {
        from = lead = text + 1;
    }
    if (lead == end || !(isDigit(*lead) || *lead == '.')) {
        return nullptr;
    }
    // from_chars leaves `value` alone where it reads nothing.
    const std::from_chars_result r = std::from_chars(from, end, value);
    return r.ec == std::errc() ? r.ptr : nullptr;
#else
    (void)text;
    (void)end;
    (void)value;
    return nullptr;
#endif
}

} // namespace decimal_detail

// The readers' one pass over a number: the number of the grammar that starts at `text`, read to
// wherever it ends before `end`. Returns the byte after it, with `value` set, or nullptr (value
// untouched) where no number of the grammar starts there or where it would underflow or leave
// the range. The caller checks that the byte after it ends the word; where it does not, or on
// nullptr, the word is found and given to parseDecimalFloat, which reads an underflow and names
// every problem. A reader that looked for the word's end first would go over its bytes twice.
// Inline: the readers call it for every number of a file.
inline const char* readDecimalFloat(const char* text, const char* end, float& value) {
    return decimal_detail::readDecimal(text, end, value);
}

inline const char* readDecimalDouble(const char* text, const char* end, double& value) {
    return decimal_detail::readDecimal(text, end, value);
}
