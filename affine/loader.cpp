// The collection file loader. Each token must be a whole number of its kind, or reading stops
// there with one line saying what could not be read. Nothing beyond the collection's 90 slots is
// written, and an entry read only in part is left empty, so a bad file never leaves values that
// were not in it.
#include "affine/loader.h"

#include <cstdio>
#include <cstring>

#include "common/escape.h"
#include "common/input_file.h"
#include "common/numeric.h"
#include "common/trace.h"

namespace {

// Each outcome with the item its problem line names; the one list of what can go wrong.
struct OutcomeText {
    LoadOutcome outcome;
    const char* item;
};
constexpr OutcomeText kOutcomes[] = {
    {LoadOutcome::Complete, ""},
    {LoadOutcome::NotOpened, ""},
    {LoadOutcome::BadVector, "the projection vector"},
    {LoadOutcome::BadCount, "the count"},
    {LoadOutcome::BadEntry, "entry "},
    {LoadOutcome::TooManyEntries, ""},
};

// Every problem line opens with the file it is about, as the one for a file that does not open.
void startProblemLine(const char* fileName) {
    traceText("PROBLEM WITH AFFINE FILE!!! ");
    traceFileName(fileName);
}

LoadResult unreadable(const char* fileName, LoadOutcome outcome, TokenProblem token,
                      int entry = 0) {
    startProblemLine(fileName);
    traceText(": could not read ");
    traceText(unreadItem(outcome));
    if (entry > 0) {
        traceInt(entry);
    }
    traceEnd();
    LoadResult result;
    result.outcome = outcome;
    result.token = token;
    result.entry = entry;
    return result;
}

void traceParameters(const float* p, int n) {
    traceText(" Parameters:");
    for (int i = 0; i < n; ++i) {
        traceText(" ");
        traceFloat(p[i]);
    }
    traceEnd();
}

int parameterCount(int type) {
    switch (type) {
    case 1:
    case 2:
    case 4:
    case 5:
        return 5;
    case 3:
    case 6:
        return 7;
    default:
        return 0; // an unknown type takes no numbers of its own
    }
}

// Everything after the file line: the vector, the count and the entries, stopping at the first
// item that cannot be read.
LoadResult readCollection(TokenReader& reader, const char* fileName, AffineCollection& collection,
                          Point4& projectionVector) {
    float v[4];
    for (float& component : v) {
        const TokenProblem problem = reader.readFloat(component);
        if (problem != TokenProblem::None) {
            return unreadable(fileName, LoadOutcome::BadVector, problem);
        }
    }
    traceText("Projection Vector (x,y,z,q) ");
    traceFloat(v[0]);
    for (int i = 1; i < 4; ++i) {
        traceText(" ");
        traceFloat(v[i]);
    }
    traceEnd();
    projectionVector.set(v[0], v[1], v[2], v[3]);

    int n = 0;
    const TokenProblem countProblem = reader.readInt(n);
    if (countProblem != TokenProblem::None) {
        return unreadable(fileName, LoadOutcome::BadCount, countProblem);
    }
    traceText("Number Affine  ");
    traceInt(n);
    traceEnd();
    collection.count = n;

    LoadResult result;
    if (n > kCollectionCapacity) {
        startProblemLine(fileName);
        traceText(": it holds ");
        traceInt(n);
        traceText(" entries, more than the collection's ");
        traceInt(kCollectionCapacity);
        traceText("; the first ");
        traceInt(kCollectionCapacity);
        traceText(" are read and the rest is not");
        traceEnd();
        collection.count = kCollectionCapacity;
        result.outcome = LoadOutcome::TooManyEntries;
    }

    // An entry of unknown type leaves its line open and the next entry's line runs on from it;
    // a problem line still gets a line of its own.
    bool lineOpen = false;
    for (int i = 0; i < collection.count; ++i) {
        int type = 0;
        const TokenProblem typeProblem = reader.readInt(type);
        if (typeProblem != TokenProblem::None) {
            if (lineOpen) {
                traceEnd();
            }
            collection.count = i;
            return unreadable(fileName, LoadOutcome::BadEntry, typeProblem, i + 1);
        }
        traceText("----- Affine#");
        traceInt(i + 1);
        traceText(" Type ");
        traceInt(type);

        const int wanted = parameterCount(type);
        lineOpen = wanted == 0;
        if (lineOpen) {
            continue; // unknown type: reported without parameters and left empty
        }
        float p[7];
        for (int j = 0; j < wanted; ++j) {
            const TokenProblem problem = reader.readFloat(p[j]);
            if (problem != TokenProblem::None) {
                traceEnd();
                collection.count = i;
                return unreadable(fileName, LoadOutcome::BadEntry, problem, i + 1);
            }
        }
        traceParameters(p, wanted);
        if (wanted == 5) {
            collection.setEntry(i, type, p[0], p[1], p[2], p[3], p[4], 1, 1);
        } else {
            collection.setEntry(i, type, degreesToRadians(p[0]), p[1], p[2], p[3], p[4], p[5],
                                p[6]);
        }
    }
    return result;
}

} // namespace

const char* unreadItem(LoadOutcome outcome) {
    for (const OutcomeText& t : kOutcomes) {
        if (t.outcome == outcome) {
            return t.item;
        }
    }
    return "";
}

void traceFileName(const char* fileName) {
    forEachEscaped(fileName, std::strlen(fileName), [](const char* piece) { traceText(piece); });
}

LoadResult readAffineFile(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector) {
    traceLine("Start Read Special Files ");
    int error = 0;
    std::FILE* file = openForReading(fileName, error);
    collection.clear();
    if (file == nullptr) {
        startProblemLine(fileName);
        traceEnd();
        LoadResult result;
        result.outcome = LoadOutcome::NotOpened;
        result.openError = error;
        return result;
    }
    traceText("File Affine Collection ");
    traceFileName(fileName);
    traceText(" read successfull!");
    traceEnd();

    TokenReader reader{file};
    const LoadResult result = readCollection(reader, fileName, collection, projectionVector);

    traceLine("Finish Read Special Files ");
    traceLine("===========================");
    std::fclose(file);
    return result;
}
