// The data the command writes: a buffered sink over a file descriptor and the CSV and OBJ
// writers of mapped figures. Floats are written shortest round trip, so a reader gets back the
// very floats the program computed.
#pragma once

#include <cstddef>
#include <vector>

#include "affine/figure.h"
#include "common/geometry.h"

// Collects output in a large buffer and writes it to the descriptor whenever it fills. The first
// failed write is kept (its errno) and everything after it is dropped, so a caller can write a
// whole step and look once.
class OutputSink {
  public:
    explicit OutputSink(int fd);
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // Room for at least `bytes` (at most kRoomLimit) at the returned pointer; hand the end of
    // what was written to commit().
    char* room(std::size_t bytes) {
        if (capacity_ - used_ < bytes) {
            drain();
        }
        return buffer_.data() + used_;
    }
    void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void text(const char* s);

    // Everything buffered written out; false if anything failed, now or before.
    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

    static constexpr std::size_t kRoomLimit = 4096;

  private:
    void drain();

    int fd_;
    int error_ = 0;
    std::size_t used_ = 0;
    std::size_t capacity_;
    std::vector<char> buffer_;
};

// The shortest text that reads back as the same float (std::to_chars without a precision).
char* appendFloat(char* at, float value);
char* appendInt(char* at, long long value);

enum class OutputFormat { Csv, Obj };

struct OutputShape {
    OutputFormat format = OutputFormat::Csv;
    bool project = false; // slide the points into 3-space along `vector`
    Point4 vector;
};

// The CSV header line; OBJ files open with a comment line.
void writeHeader(OutputSink& sink, const OutputShape& shape);

// One step of the run: the figure as mapped at that step value. CSV: a row per point (step,
// group, point, then x, y, z, q or the projected x, y, z). OBJ: an object per step, its vertices,
// then one polyline per group (a point element for a group of one point); OBJ vertex numbers
// run on over the whole file, so `verticesBefore` carries the count from step to step.
void writeStep(OutputSink& sink, const OutputShape& shape, const Figure& mapped, int stepIndex,
               float stepValue, long long& verticesBefore);
