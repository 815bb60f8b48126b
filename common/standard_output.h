// The end of what a program writes to standard output (its --help or --version), checked.
#pragma once

// 0 once what the program wrote to standard output is out, 1 if it could not be (a full disk, a
// closed pipe), with "PROGRAM: could not write to standard output" on standard error.
int finishStandardOutput(const char* program);
