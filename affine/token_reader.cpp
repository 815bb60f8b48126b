// Token reading for the collection file: the format's own syntax is checked before the C
// library converts a token, so that what the library would accept beyond the format (inf, nan,
// hexadecimal floats, a number cut short by a NUL byte) is rejected.
#include "affine/token_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/decimal.h"

namespace {

bool isSpace(int ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

} // namespace

const char* tokenProblemText(TokenProblem problem) {
    switch (problem) {
#define HM_TOKEN_TEXT(kind, message)                                                               \
    case TokenProblem::kind:                                                                       \
        return message;
        HM_TOKEN_PROBLEMS(HM_TOKEN_TEXT)
#undef HM_TOKEN_TEXT
    }
    return "";
}

// The next token into token_ (NUL-terminated) with its length in bytes, which counts any NUL
// byte inside the token, so that such a token never parses as its first part.
TokenProblem TokenReader::next() {
    length_ = 0;
    token_[0] = '\0';
    errno = 0;
    int ch = std::fgetc(file_);
    while (ch != EOF && isSpace(ch)) {
        if (ch == '\n') {
            ++line_;
        }
        ch = std::fgetc(file_);
    }
    tokenLine_ = line_;
    // A failed read also returns EOF; it is not the end of the file and is said as what it is.
    if (ch == EOF) {
        if (std::ferror(file_)) {
            error_ = errno != 0 ? errno : EIO;
            return TokenProblem::ReadError;
        }
        return TokenProblem::End;
    }
    while (ch != EOF && !isSpace(ch)) {
        if (length_ == kTokenCapacity) {
            token_[length_] = '\0';
            return TokenProblem::TooLong;
        }
        token_[length_++] = static_cast<char>(ch);
        ch = std::fgetc(file_);
    }
    token_[length_] = '\0';
    if (ch == EOF && std::ferror(file_)) {
        error_ = errno != 0 ? errno : EIO;
        return TokenProblem::ReadError;
    }
    if (ch == '\n') {
        ++line_;
    }
    return TokenProblem::None;
}

TokenProblem TokenReader::readFloat(float& value) {
    const TokenProblem problem = next();
    if (problem != TokenProblem::None) {
        return problem;
    }
    switch (parseDecimalFloat(token_, static_cast<std::size_t>(length_), value)) {
    case NumberProblem::None:
        return TokenProblem::None;
    case NumberProblem::OutOfRange:
        return TokenProblem::OutOfRange;
    case NumberProblem::NotANumber:
        break;
    }
    return TokenProblem::NotANumber;
}

TokenProblem TokenReader::readInt(int& value) {
    const TokenProblem problem = next();
    if (problem != TokenProblem::None) {
        return problem;
    }
    // strtol would skip leading white space, which a token cannot hold, and stop at a NUL byte,
    // which it can: the whole length must be consumed.
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(token_, &end, 0);
    if (end == token_ || end != token_ + length_) {
        return TokenProblem::NotANumber;
    }
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return TokenProblem::OutOfRange;
    }
    value = static_cast<int>(parsed);
    return TokenProblem::None;
}

TokenProblem TokenReader::readWord() {
    return next();
}
