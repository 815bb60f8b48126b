// Points the console trace at a temporary file for the life of the object and hands back the
// lines written, so a test can compare a trace line by line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/trace.h"

class TraceCapture {
  public:
    TraceCapture() : file_(std::tmpfile()) { traceStream = file_; }
    ~TraceCapture() {
        traceStream = stdout;
        std::fclose(file_);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string text() const {
        std::fflush(file_);
        std::string all;
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            all.append(buffer, n);
        }
        std::fseek(file_, 0, SEEK_END);
        return all;
    }

    // Lines without their newlines; a last line with no newline is kept as it is.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        const std::string all = text();
        size_t start = 0;
        while (start < all.size()) {
            const size_t end = all.find('\n', start);
            if (end == std::string::npos) {
                result.push_back(all.substr(start));
                break;
            }
            result.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }

    void clear() {
        std::fflush(file_);
        std::fclose(file_);
        file_ = std::tmpfile();
        traceStream = file_;
    }

  private:
    std::FILE* file_;
};
