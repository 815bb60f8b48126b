// Lines of a text input, read in large blocks: the readers of points, CSV and OFF files take
// their input a line at a time from here, so each problem can name its line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// The readers' block: what one read asks of the file, besides room for a line or a word that
// goes on from the block before.
constexpr std::size_t kBlockBytes = 1 << 16;

// The longest line the readers take, in bytes without its newline; a longer one is a problem of
// its own, so that no input (a device that never sends a newline) makes a reader hold more.
constexpr int kPointsLineCapacity = 4096;

// The blanks between the words of a line in every input format: space, tab, CR (a file saved
// with CRLF line ends), vertical tab and form feed.
inline bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next block of `file` into `buffer` after its first `end` bytes and adds what came to
// `end`. False when nothing came: then `atEnd` is set, and `error` holds the errno if reading
// failed rather than the file ending. The readers of lines and of OFF words share it, so both
// tell an error from the end the same way.
bool readBlock(std::FILE* file, std::vector<char>& buffer, std::size_t& end, bool& atEnd,
               int& error);

class LineReader {
  public:
    explicit LineReader(std::FILE* file);

    enum class Got {
        Line,    // `text` and `length`: the line without its newline
        TooLong, // the line holds more than kPointsLineCapacity bytes
        End,     // no more lines
        Error,   // reading failed; error() is the errno
    };
    Got next(const char*& text, std::size_t& length) {
        // A whole line among the bytes read, as nearly every line is: here, inline, for the
        // million lines of a large file; the rest (a block's end, a line too long, the file's
        // end) in nextAcross.
        const char* from = buffer_.data() + start_;
        const void* newline = std::memchr(from, '\n', end_ - start_);
        if (newline != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(newline) - from);
            if (length <= static_cast<std::size_t>(kPointsLineCapacity)) {
                text = from;
                start_ += length + 1;
                ++line_;
                return Got::Line;
            }
        }
        return nextAcross(text, length);
    }
    // The number of the line last returned, from 1.
    long long line() const { return line_; }
    int error() const { return error_; }

  private:
    Got nextAcross(const char*& text, std::size_t& length);
    bool fill();

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    long long line_ = 0;
    int error_ = 0;
};
