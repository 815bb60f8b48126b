// Floats as the programs write them for a reader to take back: the shortest text that reads as
// the same float, in the command-line tool's data and messages and in the Python module's
// errors alike.
#pragma once

#include <string>

#include "common/geometry.h"

// The shortest round trip of `value` at `at`, which has room for 32 bytes; returns its end.
// Infinities are "inf" and "-inf", and every NaN is "nan", as Python spells them.
char* appendFloat(char* at, float value);

// The same as a string: 0.1f is "0.1", 3e38f is "3e+38".
std::string floatText(float value);

// "(x, y, z, q)", each coordinate as floatText writes it.
std::string pointText(Point4 p);
