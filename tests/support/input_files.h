// What the input readers' tests make their inputs from: a point from its four numbers, and a
// text as an open file, read from its start, as a reader is handed one.
#pragma once

#include <cstdio>
#include <string>

#include "common/geometry.h"

inline Point4 p4(float x, float y, float z, float q) {
    Point4 p;
    p.set(x, y, z, q);
    return p;
}

// Null when no temporary file can be made; the caller says so as a failure of its own.
inline std::FILE* fileOf(const std::string& text) {
    std::FILE* file = std::tmpfile();
    if (file != nullptr) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    return file;
}
