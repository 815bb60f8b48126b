// The OFF reader: words taken from lines one at a time, so that every problem names its line;
// no count from the file is trusted to size anything before the data behind it has been read.
#include "hypermeridian-affine/off_reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "common/decimal.h"
#include "hypermeridian-affine/text.h"

namespace {

// The words of the file, line by line, comments dropped.
class Words {
  public:
    explicit Words(std::FILE* file) : lines_(file) {}

    enum class Got { Word, End, Problem };
    // The next word, or End, or Problem (a line too long, a read error: see problem()).
    Got next(const char*& word, std::size_t& length) {
        // Each pass tries the rest of the current line first and fetches another only when no word
        // is left, so blank lines and lines of comment alone just go round again. A line "3 0 # x"
        // is cut to "3 0 " and gives 3, then 0, then the next line's first word.
        while (true) {
            while (at_ < length_ && isBlankByte(text_[at_])) {
                ++at_;
            }
            if (at_ < length_ && text_[at_] != '#') {
                const std::size_t start = at_;
                while (at_ < length_ && !isBlankByte(text_[at_])) {
                    ++at_;
                }
                word = text_ + start;
                length = at_ - start;
                return Got::Word;
            }
            const LineReader::Got got = lines_.next(text_, length_);
            at_ = 0;
            if (got == LineReader::Got::End) {
                // With no length left, moreOnLine() is false and a later call cannot take words
                // from the old line.
                length_ = 0;
                return Got::End;
            }
            if (got != LineReader::Got::Line) {
                length_ = 0;
                lineGot_ = got;
                return Got::Problem;
            }
            // A '#' ends the line's words, as in the points file.
            const void* hash = std::memchr(text_, '#', length_);
            if (hash != nullptr) {
                length_ = static_cast<std::size_t>(static_cast<const char*>(hash) - text_);
            }
        }
    }
    // True while the words of the current line are not all taken.
    bool moreOnLine() {
        // Unlike next(), this never fetches a line, which lets faces() tell a colour from the next
        // face's count. The blanks it passes over would be skipped by next() anyway.
        while (at_ < length_ && isBlankByte(text_[at_])) {
            ++at_;
        }
        return at_ < length_;
    }
    long long line() const { return lines_.line(); }
    LineReader::Got lineGot() const { return lineGot_; }
    int error() const { return lines_.error(); }

  private:
    LineReader lines_;
    // The current line as lines_ handed it out, and the position of the first byte not yet taken.
    // Both numbers start at 0, so the first next() reads a line.
    const char* text_ = nullptr;
    std::size_t length_ = 0;
    std::size_t at_ = 0;
    // Tells a line too long from a read error; it has a meaning only after next() gave Problem.
    LineReader::Got lineGot_ = LineReader::Got::Line;
};

class OffParser {
  public:
    OffParser(std::FILE* file, PointSet& set) : words_(file), set_(set) {}

    PointsResult run() {
        set_.clear();
        // The order follows the file, and the first step to fail stops the rest with result_
        // already filled in. faces() also needs the vertex count that counts() stores. Points and
        // faces gathered before a failure are cleared again, so the caller never sees half a
        // figure.
        if (!header() || !counts() || !vertices() || !faces() || !rest()) {
            set_.clear();
            return result_;
        }
        set_.polytope = true;
        return PointsResult{};
    }

  private:
    // The next word, or a problem saying what was expected when the file ends there. `what`
    // names the word; it is called only for a message, so that reading builds no text.
    template <class Name> bool word(Name what) {
        switch (words_.next(word_, length_)) {
        case Words::Got::Word:
            return true;
        case Words::Got::End:
            return fail("the file ended where " + std::string(what()) + " should be");
        case Words::Got::Problem:
            break;
        }
        // A line too long is a fault of the text and is reported with its line; a read error
        // carries the error number instead.
        if (words_.lineGot() == LineReader::Got::TooLong) {
            return fail("longer than " + std::to_string(kPointsLineCapacity) + " bytes");
        }
        result_.outcome = PointsOutcome::ReadError;
        result_.error = words_.error();
        return false;
    }
    // Returns false every time, so a caller can refuse and leave in one statement, or write a
    // check as "condition || fail(...)".
    bool fail(std::string what) {
        result_.outcome = PointsOutcome::BadLine;
        result_.line = words_.line() > 0 ? words_.line() : 1; // an empty file: its line 1
        result_.what = std::move(what);
        return false;
    }
    // The whole word must match, case included: "4off" is not 4OFF.
    bool is(const char* text) const {
        return length_ == std::strlen(text) && std::memcmp(word_, text, length_) == 0;
    }
    // The conversion must use up the whole word, so "12x" and "3.0" are refused, as are a sign and
    // a number too large for the type.
    template <class Name> bool count(Name what, unsigned long long& value) {
        if (!word(what)) {
            return false;
        }
        const std::from_chars_result r = std::from_chars(word_, word_ + length_, value);
        if (length_ == 0 || word_[0] < '0' || word_[0] > '9' || r.ec != std::errc() ||
            r.ptr != word_ + length_) {
            return fail(std::string(what()) + " " + shownWord(word_, length_) +
                        " is not a whole number");
        }
        return true;
    }
    template <class Name> bool number(Name what, float& value) {
        if (!word(what)) {
            return false;
        }
        const NumberProblem problem = parseDecimalFloat(word_, length_, value);
        if (problem != NumberProblem::None) {
            return fail(std::string(what()) + " " + shownWord(word_, length_) + " " +
                        numberProblemText(problem));
        }
        return true;
    }
    // Wraps a fixed name as the callable that word() expects. Only the pointer is kept, so the
    // text must outlive the call; the callers pass literals.
    static auto named(const char* text) {
        return [text] { return std::string(text); };
    }

    bool header() {
        if (!word(named("the header 4OFF"))) {
            return false;
        }
        if (is("4OFF")) {
            return true;
        }
        // nOFF carries its dimension as the next word, which may stand on the following line.
        if (is("nOFF")) {
            unsigned long long dimension = 0;
            if (!count(named("the dimension"), dimension)) {
                return false;
            }
            return dimension == 4 || fail("dimension " + std::to_string(dimension) +
                                          ": only 4-dimensional " + "OFF files are read");
        }
        if (is("OFF")) {
            return fail("a 3-dimensional OFF file: only 4-dimensional ones (4OFF, or nOFF "
                        "and 4) are read");
        }
        return fail(shownWord(word_, length_) + " is not the header of a 4-dimensional OFF file "
                                                "(4OFF, or nOFF and 4)");
    }
    bool counts() {
        // The edge count must be a whole number, but it is then dropped and never compared with
        // the faces.
        unsigned long long edges = 0;
        if (!count(named("the vertex count"), vertexCount_) ||
            !count(named("the face count"), faceCount_) || !count(named("the edge count"), edges)) {
            return false;
        }
        // Keeps every vertex index within 32 bits: with the largest count allowed, the highest
        // index is 4294967294, so the cast in faces() loses nothing.
        if (vertexCount_ > 0xffffffffULL) {
            return fail("more than 4294967295 vertices");
        }
        return true;
    }
    bool vertices() {
        const char* names[4] = {"x", "y", "z", "q"};
        // The points grow one at a time as they are read, so a huge count in a short file ends in
        // a message and not in a huge allocation.
        for (unsigned long long v = 0; v < vertexCount_; ++v) {
            float c[4];
            for (int i = 0; i < 4; ++i) {
                const auto what = [&] { return "vertex " + std::to_string(v) + " " + names[i]; };
                if (!number(what, c[i])) {
                    return false;
                }
            }
            Point4 p;
            p.set(c[0], c[1], c[2], c[3]);
            set_.points.push_back(p);
        }
        // All vertices form one group, whose end is the number of points.
        set_.groupEnds.push_back(set_.points.size());
        if (vertexCount_ == 0) {
            set_.groupEnds.clear(); // no empty groups
        }
        return true;
    }
    bool faces() {
        for (unsigned long long f = 0; f < faceCount_; ++f) {
            const auto face = [f] { return "face " + std::to_string(f); };
            unsigned long long n = 0;
            if (!count([&] { return face() + "'s vertex count"; }, n)) {
                return false;
            }
            if (n < 3) {
                return fail(face() + " has " + std::to_string(n) +
                            " vertices (a face needs at least 3)");
            }
            // A face's vertices may run over several lines, since next() moves on by itself.
            for (unsigned long long i = 0; i < n; ++i) {
                unsigned long long vertex = 0;
                if (!count([&] { return face() + " vertex"; }, vertex)) {
                    return false;
                }
                if (vertex >= vertexCount_) {
                    return fail(face() + " vertex " + shownWord(word_, length_) +
                                " is not below the vertex count " + std::to_string(vertexCount_));
                }
                set_.faceVertices.push_back(static_cast<std::uint32_t>(vertex));
            }
            // Ends are running totals: a triangle followed by a square gives 3 and 7, so the
            // square's vertices are entries 3 to 6 of faceVertices.
            set_.faceEnds.push_back(set_.faceVertices.size());
            // The colour, if any: up to four numbers on the rest of the line.
            for (int c = 0; words_.moreOnLine(); ++c) {
                float colour = 0;
                if (c == 4) {
                    // moreOnLine() has just found a fifth word, so this call only fetches it for
                    // the message.
                    word(named("a word"));
                    return fail(face() + ": " + shownWord(word_, length_) +
                                " after its vertices and a colour of four numbers");
                }
                if (!number([&] { return face() + "'s colour"; }, colour)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Here the end of the file is the good outcome and a word is the problem, the reverse of
    // word().
    bool rest() {
        switch (words_.next(word_, length_)) {
        case Words::Got::End:
            return true;
        case Words::Got::Word:
            return fail(shownWord(word_, length_) + " after the last face (the counts line says " +
                        std::to_string(faceCount_) + " faces)");
        case Words::Got::Problem:
            break;
        }
        return word(named("the end"));
    }

    Words words_;
    // The caller's set, filled in place while reading.
    PointSet& set_;
    PointsResult result_;
    // The word last read, kept so that a check made after parsing can still quote it.
    const char* word_ = nullptr;
    std::size_t length_ = 0;
    unsigned long long vertexCount_ = 0;
    unsigned long long faceCount_ = 0;
};

} // namespace

// The parser lives for this one call, so no state passes from one file to the next.
PointsResult readOff(std::FILE* file, PointSet& set) {
    return OffParser(file, set).run();
}

// Goes through readOff, so a file given by name meets the same checks as one already open.
PointsResult readOffFile(const char* fileName, PointSet& set) {
    return readNamedInput(fileName, set, [&](std::FILE* file) { return readOff(file, set); });
}
