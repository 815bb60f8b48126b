// Numeric helpers whose rounding the console trace depends on.
#pragma once

// Single-precision pi used for every degree conversion; the traces and the geometry are pinned
// to this constant, not to the double value of pi.
constexpr float kPi = 3.1415927f;

float square(float x);

// Integer power by repeated single-precision multiplication (or division for n < 0), from 1.
float powerOf(float x, int n);

// Truncates toward zero to n decimals. The scaled product is kept in double so that the float
// nearest 0.7 reports as 0.69. A product that an int cannot hold (and inf or NaN) is returned
// unchanged instead of being converted, since that conversion is undefined.
float truncateDecimals(float x, int n);

// Degrees to radians with the single-precision pi: degrees times pi, then over 180, in double.
float degreesToRadians(float degrees);
