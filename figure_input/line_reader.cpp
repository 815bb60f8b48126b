// Block reading with fread and memchr: a byte at a time through getc cost five times what the
// numbers' conversion does on a large file.
#include "figure_input/line_reader.h"

#include <cerrno>
#include <cstring>

bool readBlock(std::FILE* file, std::vector<char>& buffer, std::size_t& end, bool& atEnd,
               int& error) {
    errno = 0;
    const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, file);
    end += got;
    if (got == 0) {
        atEnd = true;
        if (std::ferror(file)) {
            error = errno != 0 ? errno : EIO;
        }
        return false;
    }
    return true;
}

LineReader::LineReader(std::FILE* file)
    : file_(file), buffer_(kBlockBytes + kPointsLineCapacity + 1) {}

// Moves what is left to the front and reads more after it; false at the end or on an error.
bool LineReader::fill() {
    if (atEnd_) {
        return false;
    }
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    return readBlock(file_, buffer_, end_, atEnd_, error_);
}

LineReader::Got LineReader::nextAcross(const char*& text, std::size_t& length) {
    std::size_t searched = 0; // bytes after start_ already known to hold no newline
    while (true) {
        const char* from = buffer_.data() + start_;
        const void* newline = std::memchr(from + searched, '\n', end_ - start_ - searched);
        if (newline != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(newline) - from);
            if (length > static_cast<std::size_t>(kPointsLineCapacity)) {
                ++line_;
                return Got::TooLong;
            }
            text = from;
            start_ += length + 1;
            ++line_;
            return Got::Line;
        }
        searched = end_ - start_;
        if (searched > static_cast<std::size_t>(kPointsLineCapacity)) {
            ++line_;
            return Got::TooLong;
        }
        if (!fill()) {
            if (error_ != 0) {
                return Got::Error;
            }
            if (start_ == end_) {
                return Got::End;
            }
            // The last line, with no newline after it.
            text = buffer_.data() + start_;
            length = end_ - start_;
            start_ = end_;
            ++line_;
            return Got::Line;
        }
    }
}
