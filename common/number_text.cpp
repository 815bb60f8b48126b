// std::to_chars without a precision gives the shortest round trip; only NaN is spelt by hand,
// since its sign bit would otherwise show as "-nan".
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

char* appendFloat(char* at, float value) {
    if (std::isnan(value)) {
        std::memcpy(at, "nan", 3);
        return at + 3;
    }
    return std::to_chars(at, at + 32, value).ptr;
}

std::string floatText(float value) {
    char text[32];
    return std::string(text, appendFloat(text, value));
}

std::string pointText(Point4 p) {
    return "(" + floatText(p.x) + ", " + floatText(p.y) + ", " + floatText(p.z) + ", " +
           floatText(p.q) + ")";
}
