// Reads an affine collection file into a collection and a projection vector given to it,
// reporting each item on the console, and says how the reading ended.
#pragma once

#include "affine/token_reader.h"
#include "common/affine_collection.h"
#include "common/geometry.h"

// How a load ended. Every outcome but Complete has written a problem line to the trace.
enum class LoadOutcome {
    Complete,       // everything the file promised was read
    NotOpened,      // the file could not be opened for reading (or is a directory)
    BadVector,      // one of the four numbers of the projection vector
    BadCount,       // the number of entries
    BadEntry,       // an entry's type or parameters; `entry` says which
    TooManyEntries, // more entries than the collection holds; the first 90 were read
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Complete;
    int entry = 0;                           // 1-based, for BadEntry
    TokenProblem token = TokenProblem::None; // why the item could not be read
    int openError = 0;                       // errno of a file that did not open
};

// What a problem line says could not be read, for the outcomes that name an item: "the
// projection vector", "the count", "entry " (followed by its number); empty for the others.
const char* unreadItem(LoadOutcome outcome);

// The collection is cleared first, whatever happens. The vector changes only when all four of
// its numbers were read. Nothing past the collection's capacity is written, and an entry read
// only in part stays empty.
LoadResult readAffineFile(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector);

// The file name as the trace shows it: control bytes and backslashes written as escapes, so
// that no name can end or fake a trace line.
void traceFileName(const char* fileName);
