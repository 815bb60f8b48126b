// The frame trace of the start view, written out by hand once (tests/fixtures/start_frame.txt),
// for the tests that compare traces.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tests/start_frame.h"

inline std::vector<std::string> startFrameLines() {
    std::vector<std::string> lines;
    std::istringstream text(kStartFrameText);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}
