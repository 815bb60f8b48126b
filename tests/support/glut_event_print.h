// How a GLUT event of the page's input (shell/web/page_input.h) prints in a failing test.
#pragma once

#include <ostream>

#include "shell/web/page_input.h"

inline void PrintTo(const GlutEvent& e, std::ostream* os) {
    static const char* const kKinds[] = {"key", "special", "mouse", "motion"};
    *os << "(" << kKinds[e.kind] << " " << e.a << " " << e.b << " at " << e.x << " " << e.y << ")";
}
