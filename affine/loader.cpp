// The collection file loader. Each token must be a whole number of its kind, or reading stops
// there with one line saying what could not be read. Nothing beyond the collection's 90 slots is
// written, and an entry read only in part is left empty, so a bad file never leaves values that
// were not in it.
#include "affine/loader.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/escape.h"
#include "common/input_file.h"
#include "common/numeric.h"
#include "common/trace.h"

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

namespace {

struct OutcomeText {
    LoadOutcome outcome;
    const char* item;
    const char* meaning;
};
constexpr OutcomeText kOutcomes[] = {
#define HM_LOAD_TEXT(kind, item, meaning) {LoadOutcome::kind, item, meaning},
    HM_LOAD_OUTCOMES(HM_LOAD_TEXT)
#undef HM_LOAD_TEXT
};

const OutcomeText& outcomeText(LoadOutcome outcome) {
    for (const OutcomeText& t : kOutcomes) {
        if (t.outcome == outcome) {
            return t;
        }
    }
    return kOutcomes[0];
}

// What a problem line says could not be read, for the outcomes that name an item: "the
// projection vector", "the count", "entry " (followed by its number); empty for the others.
const char* unreadItem(LoadOutcome outcome) {
    return outcomeText(outcome).item;
}

// The file name as the trace shows it: control bytes and backslashes written as escapes, so
// that no name can end or fake a trace line.
void traceFileName(const char* fileName) {
    forEachEscaped(fileName, std::strlen(fileName), [](const char* piece) { traceText(piece); });
}

// Every problem line opens with the file it is about, as the one for a file that does not open.
void startProblemLine(const char* fileName) {
    traceText("PROBLEM WITH AFFINE FILE!!! ");
    traceFileName(fileName);
}

LoadResult unreadable(const char* fileName, LoadOutcome outcome, const TokenReader& reader,
                      TokenProblem token, int entry = 0) {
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
    result.readError = token == TokenProblem::ReadError ? reader.readError() : 0;
    result.line = reader.tokenLine();
    result.wordLength = reader.tokenLength();
    for (int i = 0; i < reader.tokenLength(); ++i) {
        result.word[i] = reader.token()[i];
    }
    return result;
}

// A failure's result with the unknown entries read before it.
LoadResult withUnknowns(LoadResult failed, const LoadResult& sofar) {
    failed.unknownCount = sofar.unknownCount;
    for (int i = 0; i < sofar.unknownCount; ++i) {
        failed.unknown[i] = sofar.unknown[i];
    }
    return failed;
}

void traceParameters(const float* p, int n) {
    traceText(" Parameters:");
    for (int i = 0; i < n; ++i) {
        traceText(" ");
        traceFloat(p[i]);
    }
    traceEnd();
}

// The projection vector, traced and stored; false, with the problem in `failed`, where it
// could not be read (the vector is then left as it was).
bool readVector(TokenReader& reader, const char* fileName, Point4& projectionVector,
                LoadResult& failed) {
    float v[4];
    for (float& component : v) {
        const TokenProblem problem = reader.readFloat(component);
        if (problem != TokenProblem::None) {
            failed = unreadable(fileName, LoadOutcome::BadVector, reader, problem);
            return false;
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
    return true;
}

// A count beyond the collection's capacity: its problem line, and the first entries are read.
void capCount(const char* fileName, int n, AffineCollection& collection, LoadResult& result) {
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
    result.declaredCount = n;
}

// Everything after the file line: the vector, the count and the entries, stopping at the first
// item that cannot be read.
LoadResult readCollection(TokenReader& reader, const char* fileName, AffineCollection& collection,
                          Point4& projectionVector) {
    LoadResult result;
    if (!readVector(reader, fileName, projectionVector, result)) {
        return result;
    }
    int n = 0;
    const TokenProblem countProblem = reader.readInt(n);
    if (countProblem != TokenProblem::None) {
        return unreadable(fileName, LoadOutcome::BadCount, reader, countProblem);
    }
    traceText("Number Affine  ");
    traceInt(n);
    traceEnd();
    collection.count = n;
    if (n > kCollectionCapacity) {
        capCount(fileName, n, collection, result);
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
            return withUnknowns(
                unreadable(fileName, LoadOutcome::BadEntry, reader, typeProblem, i + 1), result);
        }
        const long long typeLine = reader.tokenLine();
        traceText("----- Affine#");
        traceInt(i + 1);
        traceText(" Type ");
        traceInt(type);

        const int wanted = parameterCount(type);
        lineOpen = wanted == 0;
        if (lineOpen) {
            // Unknown type: reported without parameters and left empty.
            UnknownEntry& unknown = result.unknown[result.unknownCount++];
            unknown.entry = i + 1;
            unknown.type = type;
            unknown.line = typeLine;
            continue;
        }
        float p[7];
        for (int j = 0; j < wanted; ++j) {
            const TokenProblem problem = reader.readFloat(p[j]);
            if (problem != TokenProblem::None) {
                traceEnd();
                collection.count = i;
                LoadResult failed = withUnknowns(
                    unreadable(fileName, LoadOutcome::BadEntry, reader, problem, i + 1), result);
                failed.entryLine = typeLine;
                failed.entryType = type;
                return failed;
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

namespace {

// The load, and with `rest` the look past the last entry, after the console lines.
LoadResult load(const char* fileName, AffineCollection& collection, Point4& projectionVector,
                FifoReading fifo, bool rest) {
    traceLine("Start Read Special Files ");
    int error = 0;
    std::FILE* file = openForReading(fileName, error, fifo);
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

    TokenReader reader(file);
    LoadResult result = readCollection(reader, fileName, collection, projectionVector);

    traceLine("Finish Read Special Files ");
    traceLine("===========================");
    const TokenProblem next =
        rest && result.outcome == LoadOutcome::Complete ? reader.readWord() : TokenProblem::End;
    if (next == TokenProblem::None || next == TokenProblem::TooLong) {
        result.restLine = reader.tokenLine();
        result.restLength = reader.tokenLength();
        std::memcpy(result.rest, reader.token(), static_cast<std::size_t>(reader.tokenLength()));
    }
    std::fclose(file);
    return result;
}

} // namespace

LoadResult readAffineFile(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, FifoReading fifo) {
    return load(fileName, collection, projectionVector, fifo, false);
}

LoadResult readAffineFileWithRest(const char* fileName, AffineCollection& collection,
                                  Point4& projectionVector, FifoReading fifo) {
    return load(fileName, collection, projectionVector, fifo, true);
}

namespace {

std::string shownWord(const char* word, int length) {
    // A long token is cut short: its start says what it is.
    constexpr int kShown = 40;
    return "'" + escapedText(word, static_cast<std::size_t>(length < kShown ? length : kShown)) +
           (length > kShown ? "...'" : "'");
}

} // namespace

std::string loadProblemMessage(const std::string& shownName, const LoadResult& result) {
    const OutcomeText& text = outcomeText(result.outcome);
    switch (result.outcome) {
    case LoadOutcome::Complete:
        return "";
    case LoadOutcome::NotOpened:
        return shownName + ": " + text.meaning + ": " + std::strerror(result.openError);
    case LoadOutcome::TooManyEntries:
        return shownName + ": " + text.meaning + " (" + std::to_string(result.declaredCount) +
               ", at most " + std::to_string(kCollectionCapacity) + ")";
    case LoadOutcome::BadVector:
    case LoadOutcome::BadCount:
    case LoadOutcome::BadEntry:
        break;
    }
    std::string what = std::string(text.meaning) + " " + text.item;
    if (result.outcome == LoadOutcome::BadEntry) {
        what += std::to_string(result.entry);
    }
    what += std::string(" (") + tokenProblemText(result.token);
    if (result.token == TokenProblem::ReadError) {
        what += std::string(": ") + std::strerror(result.readError);
    }
    what += ")";
    // The end of the file and a failed read have no word to show, and no line of their own.
    const bool lineNamed =
        result.token != TokenProblem::End && result.token != TokenProblem::ReadError;
    // A number missing from one entry shifts the next ones: where the entry began says so.
    const std::string began =
        result.entryLine > 0 && (!lineNamed || result.entryLine != result.line)
            ? "; entry " + std::to_string(result.entry) + " began on line " +
                  std::to_string(result.entryLine) + " (type " + std::to_string(result.entryType) +
                  ")"
            : "";
    if (!lineNamed) {
        return shownName + ": " + what + began;
    }
    // The points files beside it allow comments; this format has none, and says so.
    const bool comment = result.wordLength > 0 && result.word[0] == '#';
    return shownName + ":" + std::to_string(result.line) + ": " + what + ": " +
           shownWord(result.word, result.wordLength) +
           (comment ? " (a collection file has no comments: see hypermeridian-collection(5))"
                    : "") +
           began;
}

std::string unknownEntryMessage(const std::string& shownName, const UnknownEntry& unknown) {
    return shownName + ":" + std::to_string(unknown.line) + ": entry " +
           std::to_string(unknown.entry) + " has type " + std::to_string(unknown.type) +
           ", which is none of 1 to 6: the entry is left empty and takes no numbers of its own";
}

std::string restMessage(const std::string& shownName, const LoadResult& result, int count) {
    if (result.restLength == 0) {
        return "";
    }
    const std::string last = count > 0
                                 ? "entry " + std::to_string(count) + ", the last its count gives"
                                 : "its count " + std::to_string(count);
    return shownName + ":" + std::to_string(result.restLine) + ": the file goes on after " + last +
           ": " + shownWord(result.rest, result.restLength) +
           " and what follows are not read, and the count may be too small";
}
