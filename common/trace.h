// The console trace: pieces of a line written in order, then ended with a newline and a flush.
#pragma once

#include <cstdio>

// Where trace lines go; standard output unless a test points it at a file of its own. Each
// thread has its own, so that a reader on one thread (the Python module's) can keep its lines
// apart from another's without a lock.
extern thread_local std::FILE* traceStream;

void traceText(const char* text);
void traceFloat(float value); // %g: six significant digits, 2.0 as "2"
void traceInt(int value);
void traceEnd(); // newline and flush, so a reader of a pipe sees every line at once

// A whole line of fixed text.
void traceLine(const char* text);

// The lines that open and close a frame's trace, the same in the viewer and the polytope window,
// so that a reader of the console finds each frame's lines between them.
void traceFrameStart();
void traceFrameEnd();
