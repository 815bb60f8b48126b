// Text helpers of the command: outside input as it may be shown in a message, and the strict
// decimal numbers that the points file and the numeric options hold.
#pragma once

#include <cstddef>
#include <string>

// Control bytes and backslashes written as escapes (\x1b, \\), so that a file name or a bad token
// shown in a message can neither end the line nor drive the terminal.
std::string escaped(const std::string& text);

enum class NumberProblem {
    None,
    NotANumber, // not optional sign, digits, optional point and fraction, optional exponent
    OutOfRange, // a magnitude beyond the largest float
};

// The whole of text[0, length) as a float: decimal only, so no inf, nan or hexadecimal; a value
// that underflows is kept as the nearest float (zero or subnormal), as the collection file keeps
// it. A NUL byte inside the text makes it no number.
NumberProblem parseDecimalFloat(const char* text, std::size_t length, float& value);

// What the problem says, for messages: "is not a decimal number", "is beyond the range of a
// float".
const char* numberProblemText(NumberProblem problem);
