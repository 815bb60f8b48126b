// Opening a file that a user names for reading, so that no kind of file can hang the open or be
// taken for a readable file when it is not.
#pragma once

#include <cstdio>

// What a FIFO (a named pipe, or a pipe reached through /dev/fd as a shell's process substitution
// gives it) with no writer yet means to the reader.
enum class FifoReading {
    // Read as it is now: a FIFO nobody writes to reads as an empty file at once, so that no
    // file can hold the reader (the viewer's collection loader).
    WithoutWaiting,
    // Wait for a writer as cat does, then read to the end of what it writes (the command-line
    // program, whose users feed it from other programs).
    WaitingForWriter,
    // The same, but a signal whose handler runs while it waits fails the open with EINTR, for a
    // caller that sees to its signals and tries again (the Python module, where Ctrl-C must not
    // wait for the writer).
    WaitingForWriterUntilASignal,
};

// Opens fileName for reading as text, or returns nullptr with errno's value in error. The open
// itself never waits (a FIFO is opened without waiting for a writer, then waited for or not as
// `fifo` says) and the reading after it blocks as usual; a directory opens on Linux but cannot be
// read, so it fails with EISDIR.
std::FILE* openForReading(const char* fileName, int& error,
                          FifoReading fifo = FifoReading::WithoutWaiting);
