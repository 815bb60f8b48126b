// The one decimal number grammar of every file and option a user writes: an optional sign,
// digits with an optional point and fraction, an optional exponent. No inf, nan or hexadecimal
// floats, which the C library would take but no user file of this system means.
#pragma once

#include <cstddef>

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

// The message of the table above; "" for None.
const char* numberProblemText(NumberProblem problem);
