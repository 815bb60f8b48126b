// The frame trace of the start view, written out by hand, for the tests that compare traces.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> startFrameLines() {
    return {
        "           Start Draw           ",
        "Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)",
        "Q 3D Projection (x,y,z) (-6 , 0 , 0)",
        "Eye (x,y,z)  -1.6    5     2",
        "GLOBAL STEP 0",
        "Gipermeridian #1 of 15",
        "-----------End Draw-----------",
        "==============================",
    };
}
