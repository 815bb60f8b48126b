// Numeric helpers: the exact rounding steps are part of what the trace shows.
#include "common/numeric.h"

float square(float x) {
    return x * x;
}

float powerOf(float x, int n) {
    float result = 1;
    // Counting towards zero from n keeps INT_MIN from overflowing a negation.
    for (int i = n; i < 0; ++i) {
        result = result / x;
    }
    for (int i = 0; i < n; ++i) {
        result = result * x;
    }
    return result;
}

float truncateDecimals(float x, int n) {
    double scaled = static_cast<double>(x) * static_cast<double>(powerOf(10, n));
    // The open interval that truncation toward zero maps into int; NaN fails both tests.
    if (!(scaled > -2147483649.0 && scaled < 2147483648.0)) {
        return x;
    }
    int whole = static_cast<int>(scaled);
    return static_cast<float>(whole) / powerOf(10, n);
}

float degreesToRadians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(kPi) / 180.0);
}
