// The loader's console captured in memory (open_memstream) in place of traceStream.
#include "python/console_capture.h"

#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "common/trace.h"

namespace hmpy {

ConsoleCapture::ConsoleCapture() : previous_(traceStream) {
    file_ = open_memstream(&data_, &size_);
    if (file_ == nullptr) {
        throw std::bad_alloc();
    }
    traceStream = file_;
}

ConsoleCapture::~ConsoleCapture() {
    traceStream = previous_;
    std::fclose(file_);
    std::free(data_);
}

std::string ConsoleCapture::text() {
    std::fflush(file_);
    return std::string(data_, size_);
}

} // namespace hmpy
