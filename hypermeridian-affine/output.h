// The data the command writes: a buffered sink over a file descriptor and the CSV, OBJ and OFF
// writers of mapped points. Floats are written shortest round trip, so a reader gets back the
// very floats the program computed.
#pragma once

#include <charconv>
#include <cstddef>
#include <vector>

#include <cstdint>
#include <utility>

#include "common/geometry.h"
#include "common/number_text.h" // appendFloat
#include "figure_input/point_set.h"
#include "solid/solid.h"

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

// A count or an index as decimal digits (and a '-' for a negative number), in unsigned
// arithmetic, whose to_chars is a third cheaper; inline, as a CSV row writes two.
inline char* appendInt(char* at, long long value) {
    if (value < 0) {
        *at++ = '-';
        return std::to_chars(at, at + 24, 0 - static_cast<unsigned long long>(value)).ptr;
    }
    return std::to_chars(at, at + 24, static_cast<unsigned long long>(value)).ptr;
}

// Stl and Glb hold one step's projected figure or section as a solid (solid/).
enum class OutputFormat { Csv, Obj, Off, Stl, Glb };

// How the mapped points reach 3-space, if they do: slid along a vector (the viewer's way), or
// the central projection from an eye on the q axis, or the stereographic one from the pole.
enum class Projection { None, Along, Perspective, Stereographic };

struct OutputShape {
    OutputFormat format = OutputFormat::Csv;
    Projection projection = Projection::None;
    Point4 vector;      // for Along
    float eyeQ = 0;     // for Perspective
    bool edges = false; // OBJ: the faces' edges as lines in place of the faces; STL and GLB: a
                        // section's edges as tubes in place of its shell
    SolidStyle solid;   // STL and GLB: tube 0 when --tube was not given
    bool cells = false; // 4OFF: the cell block after the faces; OBJ: a group of faces a cell

    bool projected() const { return projection != Projection::None; }
    bool solidFile() const { return format == OutputFormat::Stl || format == OutputFormat::Glb; }
};

// The image of a mapped point in 3-space under the shape's projection; false when the point has
// none, or a coordinate of it would not be a finite float.
bool projectPoint(const OutputShape& shape, Point4 p, Point3& image);

// Writes the steps of a run in the shape's format: CSV, a row per point (step, group, point,
// then x, y, z, q or the image's x, y, z); OBJ, an object per step with its vertices, then one
// polyline per group (a point element for a group of one point), or the faces as `f` records
// (their edges as `l` records with `edges`), vertex numbers running on over the whole file; OFF,
// one step: 4OFF with the mapped points, or OFF with their images, then the faces. With `cells`
// (the set has them): 4OFF counts its cells and ends with each cell as its face count
// and face numbers; OBJ writes each cell as a group, g cell_N, of its faces. The points
// of a step come in order, in as many pieces as the caller likes; every point written must have
// an image (see projectPoint), which the caller makes sure of before the step.
class StepWriter {
  public:
    StepWriter(OutputSink& sink, const OutputShape& shape, const PointSet& set);

    void header();
    void beginStep(int stepIndex, float stepValue);
    void points(const Point4* mapped, std::size_t count);
    void endStep();

  private:
    void csvRow(Point4 p);
    void vertexRow(Point4 p);
    void faceRow(std::size_t f, long long base);
    void cellRows(long long base);

    OutputSink& sink_;
    const OutputShape& shape_;
    const PointSet& set_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_; // when written
    char step_[32] = {};
    std::size_t stepLength_ = 0;
    std::size_t group_ = 0;   // the group of the next point
    std::size_t inGroup_ = 0; // its number in the group
    std::size_t next_ = 0;    // its number in the set
    long long verticesBefore_ = 0;
    std::vector<float> offCoordinates_; // OFF: the step's vertices, written at its end
};
