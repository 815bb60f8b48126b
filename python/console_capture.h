// The loader's console lines kept in memory while a file is read, so that Python decides whether
// anyone sees them.
#pragma once

#include <cstdio>
#include <string>

namespace hmpy {

// The loader writes its console lines to traceStream; while a capture lives they go into
// memory. traceStream is the thread's own, so that reads on other threads, each with a capture
// of its own, neither mix their lines nor wait for one another.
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

} // namespace hmpy
