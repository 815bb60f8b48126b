// Points in and out of NumPy arrays for the module: any array-like of real numbers read as
// float32 points, refused where it holds what the collection file loader would refuse, and the
// pieces the kernels run over, with or without the GIL.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/number_text.h"

namespace hmpy {

namespace py = pybind11;

using Shape = std::vector<py::ssize_t>;

// "(41, 21, 4)", "(4,)": a shape as Python writes it.
std::string shapeText(const Shape& shape);

// Element `flat` of a C-ordered array, counted over its first `dims` dimensions, as Python
// indexes it: "[3, 5, 2]"; empty for no dimensions (a single point is named by itself).
std::string indexText(const Shape& shape, std::size_t dims, py::ssize_t flat);

// Python's own spelling of a value the user gave (nan, inf, 1e+39). A float32 has the overload
// of common/number_text.h: its shortest text (3e+38, not the 3.0000000054977558e+38 of its
// double), as hypermeridian-affine writes floats.
std::string floatText(double value);
using ::floatText; // the float32 one, which this one's name would hide

// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half its last step.
// Below it a double converts to a finite float (a defined conversion); at or above it the value
// is beyond single precision, as the loader's reader says of such a number.
extern const double kFloatOverflow;

[[noreturn]] void raiseValueError(const std::string& message);
[[noreturn]] void raiseOverflowError(const std::string& message);

// Whether `number` is a whole number as Python gives one (an int, a NumPy integer); `value`
// then holds it, or, where it is beyond 64 bits, `fits` is false (the caller names it: a size
// that overflows is a ValueError or OverflowError saying the number, never a cast's
// RuntimeError).
bool wholeNumber(const py::handle& number, long long& value, bool& fits);

// A Ctrl-C (any signal whose Python handler raises) noted since the last look raises its
// exception now: the long calls look between blocks of their work. With the GIL held.
void seeToSignals();

// Whether any of the floats is inf or NaN, at about the cost of reading them.
bool anyNonFinite(const float* values, py::ssize_t count);

// Points as the kernels read them: C-contiguous float32 values of shape (..., 4) (a single
// point (4,) among them), laid out as Point4 after Point4, held by `owner`.
struct PointArray {
    py::object owner;
    const float* data = nullptr;
    Shape shape;
    py::ssize_t count = 0; // points
    // Whether the values were checked to be finite on the way in (a converted array); a float32
    // array the caller passed is checked piece by piece as the kernel reads it, so that the
    // check reads memory the kernel then finds in the cache.
    bool checked = false;

    const Point4* points() const {
        // Point4 is four floats, x to q, with nothing between them.
        static_assert(sizeof(Point4) == 4 * sizeof(float), "Point4 is four packed floats");
        return reinterpret_cast<const Point4*>(data);
    }
    const float* values() const { return data; }
    std::string pointIndex(py::ssize_t point) const {
        return indexText(shape, shape.size() - 1, point);
    }
    std::string elementIndex(py::ssize_t element) const {
        return indexText(shape, shape.size(), element);
    }
};

// Any array-like of real numbers as points: shape (..., 4), or exactly (4,) for a vector.
// Infinities, NaN and values beyond single precision are refused, as the collection file
// loader refuses them; NumPy's own cast would pass them on or make infinities of them.
PointArray pointArray(const py::handle& source, const char* name, bool vector);

// Rows of points, shape (N, 4), checked whole before use: the polytope functions number
// vertices by row, and their kernels read them in no one order.
PointArray pointRows(const py::handle& source, const char* name);

// A vector of four finite float32 numbers.
Point4 vectorOf(const py::handle& source, const char* name);

// A number given in double as the finite float32 it rounds to, or ValueError naming it.
float finiteFloat(double value, const char* name);
float finiteStep(double step);

// The first of the n values from `first` on that is not finite, as an error; called once a
// count found one.
[[noreturn]] void raiseFirstNonFinite(const PointArray& in, const char* name, py::ssize_t first,
                                      py::ssize_t n);

// The first point among n from `points` with a coordinate that is not finite, or -1.
py::ssize_t firstNonFinitePoint(const Point4* points, py::ssize_t n);

// A result of the leading shape of `in` and `columns` coordinates a point.
py::array_t<float> resultLike(const PointArray& in, py::ssize_t columns);

// A new float32 array of shape (count, columns).
py::array_t<float> newPoints(py::ssize_t count, py::ssize_t columns);

// Points are checked and mapped a cache-sized piece at a time.
constexpr py::ssize_t kPiece = 16384;
// Below this many points the work is shorter than letting go of the GIL and taking it back.
constexpr py::ssize_t kReleaseFrom = 2048;

// Between two looks at the signals, this many pieces: about a million points, a millisecond
// of mapping.
constexpr py::ssize_t kPiecesBetweenLooks = 64;

// Runs work(first, n) over the points a piece at a time, without the GIL where the points are
// many, so that other Python threads run meanwhile, and with a look at the signals every
// kPiecesBetweenLooks pieces, so that Ctrl-C stops a long call at once. work returns false to
// stop.
template <class Work> void eachPiece(py::ssize_t count, Work work) {
    for (py::ssize_t start = 0; start < count; start += kPiece * kPiecesBetweenLooks) {
        const py::ssize_t end = std::min(count, start + kPiece * kPiecesBetweenLooks);
        bool going = true;
        auto run = [&] {
            for (py::ssize_t first = start; going && first < end; first += kPiece) {
                going = work(first, std::min(kPiece, end - first));
            }
        };
        if (count >= kReleaseFrom) {
            py::gil_scoped_release released;
            run();
        } else {
            run();
        }
        if (!going) {
            return;
        }
        if (end < count) {
            seeToSignals();
        }
    }
}

// Where a kernel over points stopped: the first input value that is not finite (an element) or
// the first point without a finite result. An input value is said first, wherever it lies, as
// it would be had the whole input been checked before the kernel ran.
struct PieceFailure {
    py::ssize_t badInput = -1;  // the first piece holding one
    py::ssize_t badPoint = -1;  // the point
    py::ssize_t inputPiece = 0; // the length of that piece
};

} // namespace hmpy
