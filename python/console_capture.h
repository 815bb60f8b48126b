// The loader's console lines kept in memory while a file is read, so that Python decides whether
// anyone sees them.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace hmpy {

// The loader writes its console lines to traceStream; while a capture lives they go into
// memory. Hold consoleMutex() meanwhile, as traceStream is one stream for the process.
class ConsoleCapture {
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text();

  private:
    std::FILE* previous_;
    std::FILE* file_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// One read at a time captures the console, whichever thread reads (the GIL is let go during
// the read, so it no longer keeps them apart).
std::mutex& consoleMutex();

} // namespace hmpy
