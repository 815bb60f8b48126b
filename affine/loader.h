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

// The numbers an entry of `type` takes in a file: 5 for types 1, 2, 4 and 5, 7 for the
// rotations 3 and 6 (the first the angle in degrees), 0 for a type the loader does not know.
int parameterCount(int type);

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
    // For BadEntry: the line where the entry began, its type's (0 when the type itself could not
    // be read), and the type.
    long long entryLine = 0;
    int entryType = 0;
    // readAffineFileWithRest: the first word after the last entry (restLength 0: none), which
    // the loader does not read, and its line.
    long long restLine = 0;
    char rest[kTokenCapacity + 1] = {};
    int restLength = 0;
};

// The collection is cleared first, whatever happens. The vector changes only when all four of
// its numbers were read. Nothing past the collection's capacity is written, and an entry read
// only in part stays empty. A FIFO with no writer reads as an empty file unless `fifo` says to
// wait for its writer.
LoadResult readAffineFile(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, FifoReading fifo = FifoReading::WithoutWaiting);

// The same, and then, where the load is complete, a look at whatever follows the last entry,
// which the loader leaves unread and says nothing of: a file that goes on may hold more entries
// than its count says. The console lines are readAffineFile's.
LoadResult readAffineFileWithRest(const char* fileName, AffineCollection& collection,
                                  Point4& projectionVector,
                                  FifoReading fifo = FifoReading::WithoutWaiting);

// The outcome as one message line for a program that names the file as `shownName`, without a
// newline: "move.txt:3: could not read entry 2 (not a number): 'O'", "move.txt: could not read
// the count (the file ended)", "move.txt: cannot open the collection: No such file or
// directory". A word that starts with '#' is said to be a comment, which the format does not
// have. An entry that could not be read is named with the line where it began, and its type,
// when the message names no line or another one: "move.txt: could not read entry 2 (the file
// ended); entry 2 began on line 4 (type 1)". Empty for Complete.
std::string loadProblemMessage(const std::string& shownName, const LoadResult& result);

// The warning for an entry of unknown type, as one line without a newline: "move.txt:4: entry 2
// has type 7, which is none of 1 to 6: the entry is left empty and takes no numbers of its own".
std::string unknownEntryMessage(const std::string& shownName, const UnknownEntry& unknown);

// The warning for a file that goes on after its last entry (readAffineFileWithRest), as one
// line without a newline: "move.txt:5: the file goes on after entry 2, the last its count gives:
// '2' and what follows are not read, and the count may be too small"; empty when nothing
// follows. `count` is the collection's.
std::string restMessage(const std::string& shownName, const LoadResult& result, int count);
