// Opening a file that a user names for reading, so that no kind of file can hang the open or be
// taken for a readable file when it is not.
#pragma once

#include <cstdio>

// Opens fileName for reading as text, or returns nullptr with errno's value in error. A FIFO is
// opened without waiting for a writer (one that nobody writes to then reads as empty instead of
// blocking the open forever) and read as usual after; a directory opens on Linux but cannot be
// read, so it fails with EISDIR.
std::FILE* openForReading(const char* fileName, int& error);
