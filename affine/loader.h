// Reads an affine collection file into a collection and a projection vector given to it,
// reporting each item on the console, and says how the reading ended.
#pragma once

#include <string>

#include "affine/token_reader.h"
#include "common/affine_collection.h"
#include "common/geometry.h"
#include "common/input_file.h"

// How a load ends: kind, the item a problem line says could not be read ("" where none is
// named), and what the outcome means in a program's own message. Every outcome but Complete
// has written a problem line to the trace.
#define HM_LOAD_OUTCOMES(X)                                                                        \
    X(Complete, "", "everything the file promised was read")                                       \
    X(NotOpened, "", "cannot open the collection")                                                 \
    X(BadVector, "the projection vector", "could not read")                                        \
    X(BadCount, "the count", "could not read")                                                     \
    X(BadEntry, "entry ", "could not read")                                                        \
    X(TooManyEntries, "", "more entries than a collection holds")

enum class LoadOutcome {
#define HM_LOAD_KIND(kind, item, meaning) kind,
    HM_LOAD_OUTCOMES(HM_LOAD_KIND)
#undef HM_LOAD_KIND
};

// An entry of a type other than 1 to 6: read as the viewer's loader reads it (no numbers of its
// own, the slot left empty), and noted so that a program can warn of it.
struct UnknownEntry {
    int entry = 0; // 1-based
    int type = 0;
    long long line = 0;
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Complete;
    int entry = 0;                           // 1-based, for BadEntry
    TokenProblem token = TokenProblem::None; // why the item could not be read
    int openError = 0;                       // errno of a file that did not open
    int readError = 0;                       // errno of TokenProblem::ReadError
    long long line = 0;                      // the line of the token that could not be read
    char word[kTokenCapacity + 1] = {};      // that token, up to the cap
    int wordLength = 0;                      // its length in bytes, NUL bytes included
    int declaredCount = 0;                   // the count of the file, for TooManyEntries
    int unknownCount = 0;                    // the entries of unknown type, in file order
    UnknownEntry unknown[kCollectionCapacity];
};

// The collection is cleared first, whatever happens. The vector changes only when all four of
// its numbers were read. Nothing past the collection's capacity is written, and an entry read
// only in part stays empty. A FIFO with no writer reads as an empty file unless `fifo` says to
// wait for its writer.
LoadResult readAffineFile(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, FifoReading fifo = FifoReading::WithoutWaiting);

// The outcome as one message line for a program that names the file as `shownName`, without a
// newline: "move.txt:3: could not read entry 2 (not a number): 'O'", "move.txt: could not read
// the count (the file ended)", "move.txt: cannot open the collection: No such file or
// directory". A word that starts with '#' is said to be a comment, which the format does not
// have. Empty for Complete.
std::string loadProblemMessage(const std::string& shownName, const LoadResult& result);

// The warning for an entry of unknown type, as one line without a newline: "move.txt:4: entry 2
// has type 7, which is none of 1 to 6: the entry is left empty and takes no numbers of its own".
std::string unknownEntryMessage(const std::string& shownName, const UnknownEntry& unknown);
