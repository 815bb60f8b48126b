// Reads a figure of 4-space points from a text file: four numbers a line, groups separated by
// blank lines, '#' comments. Says where and why a file could not be read.
#pragma once

#include <cstdio>
#include <string>

#include "affine/figure.h"

// The longest line the reader takes, in bytes without its newline; a longer one is a problem of
// its own, so that no input (a device that never sends a newline) makes the reader hold more.
constexpr int kPointsLineCapacity = 4096;

enum class PointsOutcome {
    Complete,  // every line read, the figure holds the points
    NotOpened, // the file could not be opened (or is a directory); `error` is the errno
    ReadError, // reading failed part way; `error` is the errno
    BadLine,   // `line` holds something the format does not allow; `what` says what
};

struct PointsResult {
    PointsOutcome outcome = PointsOutcome::Complete;
    long long line = 0; // 1-based, for BadLine
    std::string what;   // for BadLine, with any bytes from the file already escaped
    int error = 0;      // errno, for NotOpened and ReadError
};

// Fills the figure from the stream. A line is empty or white space only (it ends the group in
// progress; blank lines in a row make no empty groups), a comment (its first non-blank byte is
// '#'; ignored), or four decimal numbers separated by white space or by one comma with optional
// white space around it, optionally followed by a '#' comment. At most kFigureCapacity groups of
// kGroupCapacity points. On any problem the figure is left empty.
PointsResult readPoints(std::FILE* file, Figure& figure);

// The same from a named file; "-" is standard input. A FIFO with no writer reads as empty
// instead of blocking the open.
PointsResult readPointsFile(const char* fileName, Figure& figure);
