// The collection file loader. The file is a stream of whitespace-separated numbers; each token
// must be a whole number of its kind, or reading stops there with one line saying what could not
// be read. Nothing beyond the collection's 90 slots is written, and an entry read only in part is
// left empty, so a bad file never leaves values that were not in it.
#include "affine/loader.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/viewer_state.h"
#include "common/numeric.h"
#include "common/trace.h"

namespace {

// Longer tokens cannot be numbers a person wrote into this file; they are read as not a number.
constexpr int kTokenCapacity = 128;

struct TokenReader {
    std::FILE* file;

    // The next whitespace-separated token, or false at the end of the file.
    bool next(char (&token)[kTokenCapacity]) {
        int ch = std::fgetc(file);
        while (ch != EOF && isSpace(ch)) {
            ch = std::fgetc(file);
        }
        if (ch == EOF) {
            return false;
        }
        int length = 0;
        bool tooLong = false;
        while (ch != EOF && !isSpace(ch)) {
            if (length < kTokenCapacity - 1) {
                token[length++] = static_cast<char>(ch);
            } else {
                tooLong = true;
            }
            ch = std::fgetc(file);
        }
        token[length] = '\0';
        if (tooLong) {
            token[0] = '\0'; // an empty token never parses
        }
        return true;
    }

    bool readFloat(float& value) {
        char token[kTokenCapacity];
        if (!next(token) || !isDecimalFloat(token)) {
            return false;
        }
        value = std::strtof(token, nullptr);
        return true;
    }

    // Decimal, or 0x hexadecimal, or 0 octal, as the format has it.
    bool readInt(int& value) {
        char token[kTokenCapacity];
        if (!next(token) || token[0] == '\0') {
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const long parsed = std::strtol(token, &end, 0);
        if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
            return false;
        }
        value = static_cast<int>(parsed);
        return true;
    }

    static bool isSpace(int ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
    }

    static bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

    // Optional sign, digits with an optional point and fraction, optional exponent; no inf, nan
    // or hexadecimal floats, which the file format does not have.
    static bool isDecimalFloat(const char* s) {
        if (*s == '+' || *s == '-') {
            ++s;
        }
        int digits = 0;
        while (isDigit(*s)) {
            ++s;
            ++digits;
        }
        if (*s == '.') {
            ++s;
            while (isDigit(*s)) {
                ++s;
                ++digits;
            }
        }
        if (digits == 0) {
            return false;
        }
        if (*s == 'e' || *s == 'E') {
            ++s;
            if (*s == '+' || *s == '-') {
                ++s;
            }
            if (!isDigit(*s)) {
                return false;
            }
            while (isDigit(*s)) {
                ++s;
            }
        }
        return *s == '\0';
    }
};

// Every problem line opens with the file it is about, as the one for a file that does not open.
void startProblemLine(const char* fileName) {
    traceText("PROBLEM WITH AFFINE FILE!!! ");
    traceText(fileName);
}

void reportProblem(const char* fileName, const char* what, int entry) {
    startProblemLine(fileName);
    traceText(": could not read ");
    traceText(what);
    if (entry > 0) {
        traceInt(entry);
    }
    traceEnd();
}

void traceParameters(const float* p, int n) {
    traceText(" Parameters:");
    for (int i = 0; i < n; ++i) {
        traceText(" ");
        traceFloat(p[i]);
    }
    traceEnd();
}

bool takesFiveParameters(int type) {
    return type == 1 || type == 2 || type == 4 || type == 5;
}
bool takesSevenParameters(int type) {
    return type == 3 || type == 6;
}

void finishReport() {
    traceLine("Finish Read Special Files ");
    traceLine("===========================");
}

// Everything after the file line: the vector, the count and the entries, stopping at the first
// item that cannot be read.
void readCollection(TokenReader& reader, const char* fileName, AffineCollection& collection) {
    float v[4];
    if (!(reader.readFloat(v[0]) && reader.readFloat(v[1]) && reader.readFloat(v[2]) &&
          reader.readFloat(v[3]))) {
        reportProblem(fileName, "the projection vector", 0);
        return;
    }
    traceText("Projection Vector (x,y,z,q) ");
    traceFloat(v[0]);
    for (int i = 1; i < 4; ++i) {
        traceText(" ");
        traceFloat(v[i]);
    }
    traceEnd();
    viewerState.projectionVector.set(v[0], v[1], v[2], v[3]);

    int n = 0;
    if (!reader.readInt(n)) {
        reportProblem(fileName, "the count", 0);
        return;
    }
    traceText("Number Affine  ");
    traceInt(n);
    traceEnd();
    collection.count = n;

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
    }

    // An entry of unknown type leaves its line open and the next entry's line runs on from it;
    // a problem line still gets a line of its own.
    bool lineOpen = false;
    for (int i = 0; i < collection.count; ++i) {
        int type = 0;
        if (!reader.readInt(type)) {
            if (lineOpen) {
                traceEnd();
            }
            collection.count = i;
            reportProblem(fileName, "entry ", i + 1);
            return;
        }
        traceText("----- Affine#");
        traceInt(i + 1);
        traceText(" Type ");
        traceInt(type);

        const int wanted = takesFiveParameters(type) ? 5 : takesSevenParameters(type) ? 7 : 0;
        lineOpen = wanted == 0;
        if (lineOpen) {
            continue; // unknown type: reported without parameters and left empty
        }
        float p[7];
        bool complete = true;
        for (int j = 0; j < wanted && complete; ++j) {
            complete = reader.readFloat(p[j]);
        }
        if (!complete) {
            traceEnd();
            collection.count = i;
            reportProblem(fileName, "entry ", i + 1);
            return;
        }
        traceParameters(p, wanted);
        if (wanted == 5) {
            collection.setEntry(i, type, p[0], p[1], p[2], p[3], p[4], 1, 1);
        } else {
            collection.setEntry(i, type, degreesToRadians(p[0]), p[1], p[2], p[3], p[4], p[5],
                                p[6]);
        }
    }
}

} // namespace

void loadAffineFile(const char* fileName) {
    traceLine("Start Read Special Files ");
    std::FILE* file = std::fopen(fileName, "r");
    AffineCollection& collection = viewerState.collection;
    collection.clear();
    if (file == nullptr) {
        startProblemLine(fileName);
        traceEnd();
        return;
    }
    traceText("File Affine Collection ");
    traceText(fileName);
    traceText(" read successfull!");
    traceEnd();

    TokenReader reader{file};
    readCollection(reader, fileName, collection);

    finishReport();
    std::fclose(file);
}
