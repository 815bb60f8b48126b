// The three standard descriptors, made safe to use before the program opens anything else.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (0 for reading, 1 and 2 for
// writing), so that no later open (the X connection above all) can land on one of them and
// receive the console text meant for it. Call it first in main, before any library opens a file.
// Says which of them were closed, for a program whose data a closed stream would lose.
struct ClosedStandardDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
};
ClosedStandardDescriptors ensureStandardDescriptors();
