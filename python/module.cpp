// The hypermeridian module for Python: the affine toolkit, the viewer's samples and projections
// and the folding net's faces over NumPy arrays. Every number comes from the subsystem
// libraries the programs use (the loader, composeCollection, the PointMap kernel, projectAlong,
// HypermeridianSampler, the net's hinges), so a notebook gets the programs' bits; this file only
// converts arrays, checks them and turns the loader's outcomes into exceptions.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/loader.h"
#include "affine/point_map.h"
#include "common/escape.h"
#include "common/number_text.h"
#include "common/numeric.h"
#include "common/trace.h"
#include "figure_input/off_reader.h"
#include "figures/net_faces.h"
#include "hyper/projection.h"
#include "polytope/faces.h"
#include "polytope/section.h"
#include "polytope/sphere.h"

namespace py = pybind11;

namespace {

// The loader writes its console lines to traceStream; while a file is read they go into memory,
// so Python decides whether anyone sees them. consoleMutex() keeps other reads out meanwhile.
class ConsoleCapture {
  public:
    ConsoleCapture() : previous_(traceStream) {
        file_ = open_memstream(&data_, &size_);
        if (file_ == nullptr) {
            throw std::bad_alloc();
        }
        traceStream = file_;
    }
    ~ConsoleCapture() {
        traceStream = previous_;
        std::fclose(file_);
        std::free(data_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    std::FILE* previous_;
    std::FILE* file_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The loader's bytes as text: file names may hold any byte but control bytes, which the loader
// escapes; an undecodable byte is shown as an escape rather than failing the read.
py::str decoded(const std::string& bytes) {
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                          "backslashreplace");
    if (text == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(text);
}

py::object collectionErrorType;
py::object offErrorType;
py::object collectionWarningType;

[[noreturn]] void raiseCollectionError(const std::string& message, const py::object& path,
                                       const std::string& console, int error) {
    py::object exception = collectionErrorType(decoded(message));
    exception.attr("path") = path;
    exception.attr("console") = decoded(console);
    exception.attr("errno") = error;
    PyErr_SetObject(collectionErrorType.ptr(), exception.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raiseValueError(const std::string& message) {
    throw py::value_error(message);
}

using Shape = std::vector<py::ssize_t>;

std::string shapeText(const Shape& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(shape[i]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

Shape shapeOf(const py::array& a) {
    return Shape(a.shape(), a.shape() + a.ndim());
}

// Element `flat` of a C-ordered array, counted over its first `dims` dimensions, as Python
// indexes it: "[3, 5, 2]"; empty for no dimensions (a single point is named by itself).
std::string indexText(const Shape& shape, std::size_t dims, py::ssize_t flat) {
    if (dims == 0) {
        return "";
    }
    std::vector<py::ssize_t> at(dims);
    for (std::size_t d = dims; d-- > 0;) {
        at[d] = flat % shape[d];
        flat /= shape[d];
    }
    std::string text = "[";
    for (std::size_t d = 0; d < dims; ++d) {
        text += (d > 0 ? ", " : "") + std::to_string(at[d]);
    }
    return text + "]";
}

// Python's own spelling of a value the user gave (nan, inf, 1e+39). A float32 has the overload
// of common/number_text.h: its shortest text (3e+38, not the 3.0000000054977558e+38 of its
// double), as hypermeridian-affine writes floats.
std::string floatText(double value) {
    return py::repr(py::float_(value)).cast<std::string>();
}
using ::floatText; // the float32 one, which this one's name would hide

// The smallest magnitude that rounds to infinity as a float: FLT_MAX plus half its last step.
// Below it a double converts to a finite float (a defined conversion); at or above it the value
// is beyond single precision, as the loader's reader says of such a number.
const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

// Whether any of the floats has all its exponent bits set (inf or NaN), by their bits: a check
// of every value map() reads and writes, so it must cost little beside the kernel. The plain
// loop gathers every compare result, with no early exit, so the compiler makes vector code of
// it; on a CPU with AVX2 eight floats are tested an instruction, as the kernel maps them.
bool anyNonFinitePlain(const float* values, py::ssize_t count) {
    std::uint32_t bad = 0;
    for (py::ssize_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        bad |= static_cast<std::uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return bad != 0;
}

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
__attribute__((target("avx2"))) bool anyNonFiniteAvx2(const float* values, py::ssize_t count) {
    const __m256i exponent = _mm256_set1_epi32(0x7f800000);
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    py::ssize_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i + 8));
        a = _mm256_or_si256(a, _mm256_cmpeq_epi32(_mm256_and_si256(x, exponent), exponent));
        b = _mm256_or_si256(b, _mm256_cmpeq_epi32(_mm256_and_si256(y, exponent), exponent));
    }
    return !_mm256_testz_si256(a, a) || !_mm256_testz_si256(b, b) ||
           anyNonFinitePlain(values + i, count - i);
}

bool anyNonFinite(const float* values, py::ssize_t count) {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2 ? anyNonFiniteAvx2(values, count) : anyNonFinitePlain(values, count);
}
#else
bool anyNonFinite(const float* values, py::ssize_t count) {
    return anyNonFinitePlain(values, count);
}
#endif

// NumPy's asarray, looked up once: a lookup per call would cost more than mapping a point.
// Never freed, as the interpreter may be gone when static objects are destroyed.
py::object& numpyAsarray() {
    static py::object* asarray = new py::object(py::module_::import("numpy").attr("asarray"));
    return *asarray;
}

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

// A result of the leading shape of `in` and `columns` coordinates a point.
py::array_t<float> resultLike(const PointArray& in, py::ssize_t columns) {
    Shape shape = in.shape;
    shape.back() = columns;
    return py::array_t<float>(shape);
}

[[noreturn]] void raiseNonFinite(const std::string& name, const std::string& index, float value) {
    raiseValueError(name + index + " is " + floatText(value) +
                    ": only finite numbers are accepted");
}

// The first of the n values from `first` on that is not finite, as an error; called once a
// count found one.
[[noreturn]] void raiseFirstNonFinite(const PointArray& in, const char* name, py::ssize_t first,
                                      py::ssize_t n) {
    const float* values = in.values();
    for (py::ssize_t i = first; i < first + n; ++i) {
        if (!std::isfinite(values[i])) {
            raiseNonFinite(name, in.elementIndex(i), values[i]);
        }
    }
    raiseValueError(std::string(name) + " holds a value that is not finite");
}

// Any array-like of real numbers as points: shape (..., 4), or exactly (4,) for a vector.
// Infinities, NaN and values beyond single precision are refused, as the collection file
// loader refuses them; NumPy's own cast would pass them on or make infinities of them.
PointArray pointArray(const py::handle& source, const char* name, bool vector) {
    PointArray result;
    py::array a;
    // The common case first, with no call into NumPy: a C-contiguous float32 array.
    const bool floats = py::array_t<float, py::array::c_style>::check_(source);
    if (floats) {
        a = py::reinterpret_borrow<py::array>(source);
    } else {
        try {
            a = numpyAsarray()(source);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
                throw;
            }
            raiseValueError(std::string(name) + " cannot be read as an array of numbers: " +
                            py::str(e.value()).cast<std::string>());
        }
    }
    result.shape = shapeOf(a);
    const bool shapeOk = vector ? result.shape.size() == 1 && result.shape[0] == 4
                                : !result.shape.empty() && result.shape.back() == 4;
    if (!shapeOk) {
        raiseValueError(std::string(name) + " must have shape " + (vector ? "(4,)" : "(..., 4)") +
                        ", not " + shapeText(result.shape));
    }
    const py::ssize_t size = a.size();
    result.count = size / 4;
    if (floats) {
        result.data = static_cast<const float*>(a.data());
        result.owner = std::move(a);
        return result;
    }
    const char kind = a.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        raiseValueError(std::string(name) + " of shape " + shapeText(result.shape) + " holds " +
                        py::str(a.dtype()).cast<std::string>() +
                        ", not real numbers convertible to float32");
    }
    if (kind == 'f' && a.dtype().itemsize() == 4) {
        // Floats in another layout (strided, another byte order): one copy as the kernel reads
        // them, checked by the kernel as the caller's own floats are.
        auto copy = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(a);
        if (!copy) {
            throw py::error_already_set();
        }
        result.data = copy.data();
        result.owner = std::move(copy);
        return result;
    }
    // Integers and other floats through double, which holds float16, float32 and every integer
    // up to 2^53 exactly; then one rounding to float, checked.
    auto doubles = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
    if (!doubles) {
        throw py::error_already_set();
    }
    py::array_t<float> converted(result.shape);
    const double* in = doubles.data();
    float* out = converted.mutable_data();
    for (py::ssize_t i = 0; i < size; ++i) {
        const double d = in[i];
        if (!std::isfinite(d)) {
            raiseValueError(std::string(name) + result.elementIndex(i) + " is " + floatText(d) +
                            ": only finite numbers are accepted");
        }
        if (std::fabs(d) >= kFloatOverflow) {
            raiseValueError(std::string(name) + result.elementIndex(i) + " is " + floatText(d) +
                            ": out of range for float32");
        }
        out[i] = static_cast<float>(d);
    }
    result.data = converted.data();
    result.owner = std::move(converted);
    result.checked = true;
    return result;
}

float finiteFloat(double value, const char* name) {
    if (!std::isfinite(value) || std::fabs(value) >= kFloatOverflow) {
        raiseValueError(std::string(name) + " " + floatText(value) + " is not a finite float32");
    }
    return static_cast<float>(value);
}

float finiteStep(double step) {
    return finiteFloat(step, "step");
}

Point4 vectorOf(const py::handle& source, const char* name) {
    const PointArray v = pointArray(source, name, true);
    if (!v.checked && anyNonFinite(v.values(), 4)) {
        raiseFirstNonFinite(v, name, 0, 4);
    }
    return v.points()[0];
}

// Points are checked and mapped a cache-sized piece at a time.
constexpr py::ssize_t kPiece = 16384;
// Below this many points the work is shorter than letting go of the GIL and taking it back.
constexpr py::ssize_t kReleaseFrom = 2048;

// Runs work(first, n) over the points a piece at a time, without the GIL where the points are
// many, so that other Python threads run meanwhile. work returns false to stop.
template <class Work> void eachPiece(py::ssize_t count, Work work) {
    auto run = [&] {
        for (py::ssize_t first = 0; first < count; first += kPiece) {
            if (!work(first, std::min(kPiece, count - first))) {
                return;
            }
        }
    };
    if (count >= kReleaseFrom) {
        py::gil_scoped_release released;
        run();
    } else {
        run();
    }
}

struct Collection {
    AffineCollection collection;
    Point4 vector;
    py::object path = py::none();
    std::string console;
};

py::array_t<float> matrixArray(const Matrix5& m) {
    py::array_t<float> result(std::vector<py::ssize_t>{5, 5});
    float* out = result.mutable_data();
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            out[(row - 1) * 5 + (column - 1)] = m.get(row, column);
        }
    }
    return result;
}

// The first point among n from `from` with a coordinate that is not finite, or -1.
py::ssize_t firstNonFinitePoint(const Point4* points, py::ssize_t n) {
    if (!anyNonFinite(reinterpret_cast<const float*>(points), 4 * n)) {
        return -1;
    }
    for (py::ssize_t i = 0;; ++i) {
        if (anyNonFinite(reinterpret_cast<const float*>(points + i), 4)) {
            return i;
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

py::array_t<float> mapPoints(const Collection& c, const py::handle& points, double step) {
    const PointArray in = pointArray(points, "points", false);
    const float s = finiteStep(step);
    py::array_t<float> out = resultLike(in, 4);
    const Point4* from = in.points();
    Point4* to = reinterpret_cast<Point4*>(out.mutable_data());
    const PointMap map(composeCollection(c.collection, s).total);
    // The kernel forms every product, zeros included, so a coordinate that is not finite makes
    // the whole of its point's image not finite (0 x inf is NaN): the images alone are checked,
    // by the kernel as it writes them, and only a piece whose images fail has its points looked
    // at. Past a point mapped beyond
    // float32 the rest is only checked, since a bad value anywhere is said first.
    PieceFailure failed;
    eachPiece(in.count, [&](py::ssize_t first, py::ssize_t n) {
        if (failed.badPoint >= 0) {
            if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
                failed.badInput = first;
                failed.inputPiece = n;
                return false;
            }
            return true;
        }
        if (map.mapPointsFinite(from + first, to + first, static_cast<int>(n))) {
            return true;
        }
        if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
            failed.badInput = first;
            failed.inputPiece = n;
            return false;
        }
        failed.badPoint = first + firstNonFinitePoint(to + first, n);
        return true;
    });
    if (failed.badInput >= 0) {
        raiseFirstNonFinite(in, "points", 4 * failed.badInput, 4 * failed.inputPiece);
    }
    // hypermeridian-affine refuses such a point rather than write inf or NaN; so does map().
    if (failed.badPoint >= 0) {
        raiseValueError("points" + in.pointIndex(failed.badPoint) + " " +
                        pointText(from[failed.badPoint]) +
                        " is mapped beyond the range of a float32 at step " + floatText(s));
    }
    return out;
}

// The loader's console is one stream for the process: one read at a time captures it, whichever
// thread reads (the GIL is let go during the read, so it no longer keeps them apart).
std::mutex& consoleMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// The read itself, without the GIL: a file that is slow to come (a FIFO fed by another Python
// thread, a slow disk) holds this thread only.
LoadResult loadCollection(const std::string& name, Collection& c) {
    py::gil_scoped_release released;
    const std::lock_guard<std::mutex> lock(consoleMutex());
    ConsoleCapture capture;
    const LoadResult result = readAffineFile(name.c_str(), c.collection, c.vector);
    c.console = capture.text();
    return result;
}

Collection readCollection(const py::object& path, bool echo) {
    const py::object fspath = py::module_::import("os").attr("fspath")(path);
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(fspath);
    const std::string name = encoded;
    if (name.find('\0') != std::string::npos) {
        raiseValueError("the collection file's name holds a NUL byte");
    }
    Collection c;
    c.path = fspath;
    const LoadResult result = loadCollection(name, c);
    // A Ctrl-C during the read (which cut a blocked read short) is the caller's before anything
    // the loader made of the file.
    if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
    }
    if (echo) {
        py::module_::import("sys").attr("stdout").attr("write")(decoded(c.console));
    }
    // A file that did not open is an OSError as for any file Python opens (FileNotFoundError,
    // PermissionError, IsADirectoryError...), with the errno and the name.
    if (result.outcome == LoadOutcome::NotOpened) {
        errno = result.openError;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, fspath.ptr());
        throw py::error_already_set();
    }
    // The program's own lines for what the loader met: its message naming file, line and word
    // where it exits with status 1, its warning for each entry of unknown type where it goes on.
    const std::string shown = shownName(name);
    if (result.outcome != LoadOutcome::Complete) {
        raiseCollectionError(loadProblemMessage(shown, result), fspath, c.console,
                             result.readError);
    }
    for (int i = 0; i < result.unknownCount; ++i) {
        const std::string warning = unknownEntryMessage(shown, result.unknown[i]);
        if (PyErr_WarnEx(collectionWarningType.ptr(), warning.c_str(), 1) != 0) {
            throw py::error_already_set(); // warnings made errors by the caller's filter
        }
    }
    return c;
}

py::tuple entryParameters(const AffineEntry& e) {
    return py::make_tuple(e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6);
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The float degrees the loader turns into `radians` (degreesToRadians, as it converts a file's
// angle), if there are any. The conversion only ever grows with its argument, so the floats next
// to radians' own value in degrees are the only ones that can reach it.
bool degreesFor(float radians, float& degrees) {
    const float guess =
        static_cast<float>(static_cast<double>(radians) * 180.0 / static_cast<double>(kPi));
    if (!std::isfinite(guess)) {
        return false;
    }
    float d = guess;
    for (int i = 0; i < 4; ++i) {
        d = std::nextafter(d, -HUGE_VALF);
    }
    for (int i = 0; i < 9; ++i, d = std::nextafter(d, HUGE_VALF)) {
        if (sameBits(degreesToRadians(d), radians)) {
            degrees = d;
            return true;
        }
    }
    return false;
}

bool isRotation(int type) {
    return type == 3 || type == 6;
}

// An entry as the loader would store it from a file, or ValueError: types 1, 2, 4 and 5 take
// five numbers (p5 = p6 = 1 are stored after them), 3 and 6 take seven with p0 the angle in
// radians as stored (or in degrees, converted as the loader converts the file's), type 0 is an
// empty slot (what the loader keeps for a type it does not know).
AffineEntry makeEntry(int type, const py::handle& parameters, bool degrees) {
    if (type < 0 || type > 6) {
        raiseValueError("type must be 1 to 6, or 0 for an empty slot, not " + std::to_string(type));
    }
    std::vector<float> p;
    for (const py::handle item : parameters) {
        double value;
        try {
            value = py::cast<double>(item);
        } catch (const py::cast_error&) {
            raiseValueError("parameter " + std::to_string(p.size()) + " is " +
                            py::repr(item).cast<std::string>() + ", not a number");
        }
        const std::string name = "parameter " + std::to_string(p.size());
        p.push_back(finiteFloat(value, name.c_str()));
    }
    const std::string what = "an entry of type " + std::to_string(type);
    AffineEntry e;
    if (type == 0) {
        const bool empty = std::all_of(p.begin(), p.end(), [](float v) { return sameBits(v, 0); });
        if (!(p.empty() || (p.size() == 7 && empty))) {
            raiseValueError("an empty slot (type 0) holds no parameters (or seven zeros)");
        }
        return e;
    }
    if (!isRotation(type)) {
        if (p.size() != 5 && p.size() != 7) {
            raiseValueError(what + " takes 5 parameters (or 7 ending in 1, 1), not " +
                            std::to_string(p.size()));
        }
        if (p.size() == 7 && (p[5] != 1 || p[6] != 1)) {
            raiseValueError(what + " stores p5 = p6 = 1 after its five numbers, not " +
                            floatText(p[5]) + " and " + floatText(p[6]));
        }
        e.set(type, p[0], p[1], p[2], p[3], p[4], 1, 1);
        return e;
    }
    if (p.size() != 7) {
        raiseValueError(what + " takes 7 parameters, not " + std::to_string(p.size()));
    }
    float angle = p[0];
    float unused;
    if (degrees) {
        angle = degreesToRadians(p[0]);
    } else if (!degreesFor(angle, unused)) {
        const float near = degreesToRadians(
            static_cast<float>(static_cast<double>(angle) * 180.0 / static_cast<double>(kPi)));
        raiseValueError(what + ": no angle in degrees that a file can hold is stored as " +
                        floatText(angle) + " radians (the nearest is " + floatText(near) +
                        "); give degrees=True to pass the file's degrees");
    }
    e.set(type, angle, p[1], p[2], p[3], p[4], p[5], p[6]);
    return e;
}

std::string entryRepr(const AffineEntry& e) {
    return "Entry(type=" + std::to_string(e.type) +
           ", parameters=" + py::repr(entryParameters(e)).cast<std::string>() + ")";
}

bool sameEntry(const AffineEntry& a, const AffineEntry& b) {
    const float pa[7] = {a.p0, a.p1, a.p2, a.p3, a.p4, a.p5, a.p6};
    const float pb[7] = {b.p0, b.p1, b.p2, b.p3, b.p4, b.p5, b.p6};
    return a.type == b.type && std::memcmp(pa, pb, sizeof pa) == 0;
}

int entryCount(const Collection& c) {
    return std::max(c.collection.count, 0);
}

bool sameCollection(const Collection& a, const Collection& b) {
    if (!sameBits(a.vector.x, b.vector.x) || !sameBits(a.vector.y, b.vector.y) ||
        !sameBits(a.vector.z, b.vector.z) || !sameBits(a.vector.q, b.vector.q) ||
        entryCount(a) != entryCount(b)) {
        return false;
    }
    for (int i = 0; i < entryCount(a); ++i) {
        if (!sameEntry(a.collection.entries[i], b.collection.entries[i])) {
            return false;
        }
    }
    return true;
}

// The stored numbers as bytes, for hashing what equality compares.
std::string collectionBytes(const Collection& c) {
    std::string bytes(reinterpret_cast<const char*>(&c.vector), sizeof(Point4));
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        const float p[7] = {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6};
        bytes.append(reinterpret_cast<const char*>(&e.type), sizeof e.type);
        bytes.append(reinterpret_cast<const char*>(p), sizeof p);
    }
    return bytes;
}

Collection makeCollection(const py::handle& vector, const py::handle& entries) {
    Collection c;
    c.vector = vectorOf(vector, "vector");
    int count = 0;
    for (const py::handle item : entries) {
        if (count == kCollectionCapacity) {
            raiseValueError("a collection holds at most " + std::to_string(kCollectionCapacity) +
                            " entries");
        }
        AffineEntry e;
        try {
            e = py::cast<AffineEntry>(item);
        } catch (const py::cast_error&) {
            raiseValueError("entry " + std::to_string(count + 1) + " is " +
                            py::repr(item).cast<std::string>() + ", not an Entry");
        }
        c.collection.entries[count++] = e;
    }
    c.collection.count = count;
    return c;
}

// The collection as the file the loader reads back to the same numbers: each float as its
// shortest text (which the loader's reader rounds back to the very float), each angle as the
// degrees the loader turns into the stored radians. An empty slot is written as type 0, which
// the loader keeps as an empty slot again (with its warning of a type it does not know).
std::string collectionText(const Collection& c) {
    const Point4& v = c.vector;
    std::string text = floatText(v.x) + " " + floatText(v.y) + " " + floatText(v.z) + " " +
                       floatText(v.q) + "\n" + std::to_string(entryCount(c)) + "\n";
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        if (e.type < 1 || e.type > 6) {
            text += "0\n";
            continue;
        }
        const float p[7] = {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6};
        text += std::to_string(e.type);
        const int count = isRotation(e.type) ? 7 : 5;
        for (int j = 0; j < count; ++j) {
            float value = p[j];
            if (j == 0 && isRotation(e.type) && !degreesFor(p[0], value)) {
                // Every stored angle came from a file's degrees or through makeEntry's check.
                raiseValueError("entry " + std::to_string(i + 1) + "'s angle " + floatText(p[0]) +
                                " has no degrees that a file can hold");
            }
            text += " " + floatText(value);
        }
        text += "\n";
    }
    return text;
}

py::tuple collectionState(const Collection& c) {
    py::list entries;
    for (int i = 0; i < entryCount(c); ++i) {
        const AffineEntry& e = c.collection.entries[i];
        entries.append(py::make_tuple(e.type, entryParameters(e)));
    }
    const Point4& v = c.vector;
    return py::make_tuple(py::make_tuple(v.x, v.y, v.z, v.q), entries, c.path, decoded(c.console));
}

Collection collectionFromState(const py::tuple& state) {
    if (state.size() != 4) {
        raiseValueError("a pickled Collection holds 4 items, not " + std::to_string(state.size()));
    }
    py::list entries;
    for (const py::handle item : py::reinterpret_borrow<py::object>(state[1])) {
        const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
        entries.append(py::cast(makeEntry(pair[0].cast<int>(), pair[1], false)));
    }
    Collection c = makeCollection(state[0], entries);
    c.path = state[2];
    c.console = py::str(state[3]).cast<std::string>();
    return c;
}

// Every point through one of the projections of hyper/, which say when a point has no finite
// image; the first such point is named and nothing is returned, as hypermeridian-affine reports
// such a point instead of writing inf or NaN.
template <class Projection>
py::array_t<float> projectEach(const py::handle& points, const std::string& what,
                               Projection projection) {
    const PointArray in = pointArray(points, "points", false);
    py::array_t<float> out = resultLike(in, 3);
    const Point4* from = in.points();
    float* to = out.mutable_data();
    PieceFailure failed;
    eachPiece(in.count, [&](py::ssize_t first, py::ssize_t n) {
        if (!in.checked && anyNonFinite(in.values() + 4 * first, 4 * n)) {
            failed.badInput = first;
            failed.inputPiece = n;
            return false;
        }
        for (py::ssize_t i = first; i < first + n && failed.badPoint < 0; ++i) {
            Point3 p;
            if (!projection(from[i], p)) {
                failed.badPoint = i;
                break;
            }
            to[3 * i] = p.x;
            to[3 * i + 1] = p.y;
            to[3 * i + 2] = p.z;
        }
        return true;
    });
    if (failed.badInput >= 0) {
        raiseFirstNonFinite(in, "points", 4 * failed.badInput, 4 * failed.inputPiece);
    }
    if (failed.badPoint >= 0) {
        raiseValueError("points" + in.pointIndex(failed.badPoint) + " " +
                        pointText(from[failed.badPoint]) + " has no finite image under " + what);
    }
    return out;
}

py::array_t<float> projectPoints(const py::handle& points, const py::handle& vector) {
    const Point4 v = vectorOf(vector, "vector");
    if (v.q == 0) {
        raiseValueError("vector has q = 0: it slides no point to q = 0");
    }
    return projectEach(points, "the projection along " + pointText(v),
                       [v](Point4 p, Point3& image) { return projectAlongChecked(p, v, image); });
}

py::array_t<float> perspectivePoints(const py::handle& points, double distance) {
    if (!std::isfinite(distance) || std::fabs(distance) >= kFloatOverflow || distance == 0) {
        raiseValueError("distance " + floatText(distance) + " is not a finite, non-zero float32");
    }
    const float eye = static_cast<float>(distance);
    if (eye == 0) {
        raiseValueError("distance " + floatText(distance) + " rounds to 0 in float32");
    }
    return projectEach(
        points, "the perspective projection from (0, 0, 0, " + floatText(eye) + ")",
        [eye](Point4 p, Point3& image) { return projectPerspective(p, eye, image); });
}

py::array_t<float> stereographicPoints(const py::handle& points) {
    return projectEach(points, "the stereographic projection from (0, 0, 0, 1)",
                       [](Point4 p, Point3& image) { return projectStereographic(p, image); });
}

// A polytope's faces as Python gives them (a sequence of sequences of vertex numbers) in the
// polytope library's arrays, each number checked against the vertex count.
struct PyFaces {
    std::vector<std::uint32_t> vertices;
    std::vector<std::size_t> ends;

    FaceList list() const { return {vertices.data(), ends.data(), ends.size()}; }
};

PyFaces facesOf(const py::handle& faces, py::ssize_t vertexCount) {
    PyFaces result;
    py::ssize_t f = 0;
    for (const py::handle face : py::iter(faces)) {
        py::ssize_t k = 0;
        for (const py::handle number : py::iter(face)) {
            const std::string where = "faces[" + std::to_string(f) + "][" + std::to_string(k) + "]";
            if (!py::isinstance<py::int_>(number) &&
                !py::isinstance(number, py::module_::import("numpy").attr("integer"))) {
                raiseValueError(where + " is " + py::repr(number).cast<std::string>() +
                                ": not a vertex number");
            }
            const long long v = number.cast<long long>();
            if (v < 0 || v >= vertexCount) {
                raiseValueError(where + " is " + std::to_string(v) +
                                ": not a vertex number below " + std::to_string(vertexCount));
            }
            result.vertices.push_back(static_cast<std::uint32_t>(v));
            ++k;
        }
        if (k < 3) {
            raiseValueError("faces[" + std::to_string(f) + "] has " + std::to_string(k) +
                            " vertices: a face has at least 3");
        }
        result.ends.push_back(result.vertices.size());
        ++f;
    }
    return result;
}

// Rows of points, shape (N, 4), checked whole before use: the polytope functions number
// vertices by row, and their kernels read them in no one order.
PointArray pointRows(const py::handle& source, const char* name) {
    PointArray a = pointArray(source, name, false);
    if (a.shape.size() != 2) {
        raiseValueError(std::string(name) + " must have shape (N, 4), not " + shapeText(a.shape));
    }
    if (!a.checked && anyNonFinite(a.values(), 4 * a.count)) {
        raiseFirstNonFinite(a, name, 0, 4 * a.count);
    }
    return a;
}

py::array_t<float> newPoints(py::ssize_t count, py::ssize_t columns) {
    return py::array_t<float>(std::vector<py::ssize_t>{count, columns});
}

py::array_t<float> unitSpherePoints(const py::handle& points) {
    const PointArray in = pointRows(points, "points");
    const py::ssize_t count = in.count;
    py::array_t<float> out = newPoints(count, 4);
    const Point4* from = in.points();
    std::size_t origin;
    {
        py::gil_scoped_release released;
        origin = scaleToUnitSphere(from, reinterpret_cast<Point4*>(out.mutable_data()),
                                   static_cast<std::size_t>(count));
    }
    if (origin < static_cast<std::size_t>(count)) {
        raiseValueError("points[" + std::to_string(origin) +
                        "] is the origin, which has no point on the unit sphere");
    }
    return out;
}

py::array_t<float> greatCircleArcsOf(const py::handle& vertices, const py::handle& faces,
                                     int pieces) {
    if (pieces < 1) {
        raiseValueError("n is " + std::to_string(pieces) + ": an arc has at least 1 piece");
    }
    const PointArray in = pointRows(vertices, "vertices");
    const PyFaces f = facesOf(faces, in.count);
    const std::vector<Edge> edges = polytopeEdges(f.list());
    py::array_t<float> out(
        std::vector<py::ssize_t>{static_cast<py::ssize_t>(edges.size()), pieces + 1, 4});
    Point4* arcs = reinterpret_cast<Point4*>(out.mutable_data());
    ArcsResult r;
    {
        // Many edges cut finely are a long kernel: other Python threads run meanwhile.
        py::gil_scoped_release released;
        r = greatCircleArcs(in.points(), edges, pieces, arcs);
    }
    if (r.problem != ArcProblem::None) {
        const std::string edge = "edge " + std::to_string(r.edge) + " (vertices " +
                                 std::to_string(edges[r.edge].first) + " and " +
                                 std::to_string(edges[r.edge].second) + "): ";
        if (r.problem == ArcProblem::Antipodal) {
            raiseValueError(edge + "its ends are opposite points of the unit sphere, joined by "
                                   "no one great circle");
        }
        char length[32];
        std::snprintf(length, sizeof length, "%.9g", r.length);
        raiseValueError(edge + "vertex " + std::to_string(r.vertex) + " " +
                        pointText(in.points()[r.vertex]) + " lies " + length +
                        " from the origin, not within 1e-06 of the unit sphere (unit_sphere() "
                        "puts it there)");
    }
    return out;
}

py::tuple readOffPolytope(const py::object& path) {
    const py::object fspath = py::module_::import("os").attr("fspath")(path);
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(fspath);
    const std::string name = encoded;
    if (name.find('\0') != std::string::npos) {
        raiseValueError("the OFF file's name holds a NUL byte");
    }
    PointSet set;
    PointsResult result;
    {
        py::gil_scoped_release released;
        result = readOffFile(name.c_str(), set);
    }
    if (result.outcome != PointsOutcome::Complete) {
        // The program's own message, as it writes it after its name.
        py::object exception =
            offErrorType(decoded(pointsProblemMessage(name, result, "the OFF file")));
        exception.attr("path") = fspath;
        exception.attr("line") = result.outcome == PointsOutcome::BadLine ? result.line : 0;
        exception.attr("errno") = result.error;
        PyErr_SetObject(offErrorType.ptr(), exception.ptr());
        throw py::error_already_set();
    }
    py::array_t<float> vertices = newPoints(static_cast<py::ssize_t>(set.points.size()), 4);
    std::copy(set.points.begin(), set.points.end(),
              reinterpret_cast<Point4*>(vertices.mutable_data()));
    py::list faces;
    for (std::size_t f = 0; f < set.faceCount(); ++f) {
        const std::size_t begin = set.faceBegin(f), end = set.faceEnds[f];
        py::array_t<std::int64_t> face(static_cast<py::ssize_t>(end - begin));
        std::copy(set.faceVertices.begin() + begin, set.faceVertices.begin() + end,
                  face.mutable_data());
        faces.append(face);
    }
    return py::make_tuple(vertices, faces);
}

struct PySection {
    py::array_t<float> vertices;
    py::array_t<std::int64_t> edges;
    py::list faces;
    bool convex = false;
};

PySection sliceOf(const py::handle& vertices, const py::handle& faces, const py::handle& normal,
                  double offset) {
    const PointArray in = pointRows(vertices, "vertices");
    const PyFaces f = facesOf(faces, in.count);
    const Point4 n = vectorOf(normal, "normal");
    if (n.x == 0 && n.y == 0 && n.z == 0 && n.q == 0) {
        raiseValueError("normal is 0, which is no hyperplane");
    }
    if (!std::isfinite(offset) || std::fabs(offset) >= kFloatOverflow) {
        raiseValueError("offset " + floatText(offset) + " is not a finite float32");
    }
    // Rounded to float32 as the command line reads its numbers, then widened as it widens them.
    const double wide[4] = {n.x, n.y, n.z, n.q};
    const SectionFrame frame = sectionFrame(wide, static_cast<float>(offset));
    Section section;
    bool convex;
    {
        py::gil_scoped_release released;
        PolytopeSlicer slicer(in.points(), static_cast<std::size_t>(in.count), f.list());
        slicer.slice(in.points(), frame, section);
        convex = slicer.convex();
    }
    PySection result;
    result.convex = convex;
    result.vertices = newPoints(static_cast<py::ssize_t>(section.vertices.size()), 3);
    float* v = result.vertices.mutable_data();
    for (const Point3& p : section.vertices) {
        *v++ = p.x;
        *v++ = p.y;
        *v++ = p.z;
    }
    result.edges = py::array_t<std::int64_t>(
        std::vector<py::ssize_t>{static_cast<py::ssize_t>(section.edges.size()), 2});
    std::int64_t* e = result.edges.mutable_data();
    for (const Edge& edge : section.edges) {
        *e++ = edge.first;
        *e++ = edge.second;
    }
    for (const auto& face : section.faces) {
        py::array_t<std::int64_t> a(static_cast<py::ssize_t>(face.size()));
        std::copy(face.begin(), face.end(), a.mutable_data());
        result.faces.append(a);
    }
    return result;
}

py::array_t<float> hypermeridianPoints() {
    const HypermeridianSampler sampler;
    py::array_t<float> result(std::vector<py::ssize_t>{kStripCount, kRowCount, 4});
    float* out = result.mutable_data();
    for (int i = 0; i < kStripCount; ++i) {
        for (int k = 0; k < kRowCount; ++k) {
            const Point4 p = sampler.sample(i, k);
            float* row = out + (i * kRowCount + k) * 4;
            row[0] = p.x;
            row[1] = p.y;
            row[2] = p.z;
            row[3] = p.q;
        }
    }
    return result;
}

py::array_t<double> netFaces(double angle, const std::string& figure, bool inset) {
    FoldFigure which;
    if (figure == "net") {
        which = FoldFigure::Net;
    } else if (figure == "cube") {
        which = FoldFigure::Cube;
    } else if (figure == "face") {
        which = FoldFigure::Face;
    } else {
        raiseValueError("figure must be 'net', 'cube' or 'face', not '" + figure + "'");
    }
    if (!std::isfinite(angle) || std::fabs(angle) >= kFloatOverflow) {
        raiseValueError("angle " + floatText(angle) + " is not a finite float32");
    }
    const FoldedFaces faces = foldedFaces(which, static_cast<float>(angle));
    py::array_t<double> result(std::vector<py::ssize_t>{faces.count, 4, 3});
    double* out = result.mutable_data();
    const auto& corners = inset ? faces.fill : faces.outline;
    for (int f = 0; f < faces.count; ++f) {
        for (int c = 0; c < 4; ++c) {
            for (int axis = 0; axis < 3; ++axis) {
                *out++ = corners[f][c][axis];
            }
        }
    }
    return result;
}

} // namespace

PYBIND11_MODULE(_core, m) {
    // Each docstring opens with its own signature in Python's terms; pybind11's would show the
    // C++ types (a "handle" for any array-like).
    py::options options;
    options.disable_function_signatures();

    m.doc() = "The compiled part of the hypermeridian package: see help(hypermeridian).";
    m.attr("__version__") = HM_VERSION;

    collectionErrorType = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "hypermeridian.CollectionError",
        R"(A collection file that hypermeridian-affine would refuse (exit status 1).

str(error) is the program's message for the loader's problem: the file, and
for an item that could not be read the line, the item (the projection vector,
the count, entry N), why, and the word itself, e.g.
  move.txt:3: could not read entry 1 (not a number): 'O'
Attributes: path (the file as given), console (every line the loader wrote,
its own problem line among them), errno (the system's error number when a
read failed part way, else 0). A file that does not open raises OSError
instead (FileNotFoundError, PermissionError...), as Python's open() does.)",
        PyExc_Exception, nullptr));
    if (!collectionErrorType) {
        throw py::error_already_set();
    }
    m.attr("CollectionError") = collectionErrorType;

    offErrorType = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "hypermeridian.OffError",
        R"(An OFF file that hypermeridian-affine --off would refuse (exit status 1).

str(error) is the program's message: the file, the line and the word, e.g.
  cell.off:7: face 2 has 1 vertices: a face has at least 3
Attributes: path (the file as given), line (the line of the problem, or 0
where the file did not open or could not be read), errno (the system's error
number when the file did not open or a read failed, else 0).)",
        PyExc_Exception, nullptr));
    if (!offErrorType) {
        throw py::error_already_set();
    }
    m.attr("OffError") = offErrorType;

    collectionWarningType = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "hypermeridian.CollectionWarning",
        R"(An entry of a type other than 1 to 6 in a collection file that was read.

The viewer's loader reads such an entry as an empty slot that takes no
numbers of its own, so the numbers after it are the next entry's; the entry
does nothing. The message, hypermeridian-affine's own warning, names the file,
the line, the entry and its type.)",
        PyExc_UserWarning, nullptr));
    if (!collectionWarningType) {
        throw py::error_already_set();
    }
    m.attr("CollectionWarning") = collectionWarningType;

    py::class_<AffineEntry> entry(m, "Entry", R"(Entry(type, parameters, degrees=False)

One typed operation of a collection, as the loader stores it. Built in code
it takes what a file's entry gives the loader: types 1, 2, 4 and 5 five
numbers (p5 = p6 = 1 are stored after them; seven ending in 1, 1 are taken
too), types 3 and 6 seven, with p0 the angle in radians as stored (or with
degrees=True the file's degrees, converted as the loader converts them),
type 0 none (an empty slot, what the loader keeps for a type it does not
know). Entries compare equal when they store the same bits, and pickle.

Raises ValueError for another type, count or parameter that is not a finite
float32, and for an angle in radians that no degrees a file can hold give.)");
    entry
        .def(py::init([](int type, const py::handle& parameters, bool degrees) {
                 return makeEntry(type, parameters, degrees);
             }),
             py::arg("type"), py::arg("parameters") = py::tuple(), py::arg("degrees") = false)
        .def_property_readonly(
            "type", [](const AffineEntry& e) { return e.type; },
            R"(The operation type: 1 scale, 2 translate, 3 rotate, 4 scale by step + p0,
5 translate by step * p0, 6 rotate by step * p0; 0 for an entry of a type the
loader does not know, which does nothing.)")
        .def_property_readonly(
            "parameters", &entryParameters,
            R"(The seven parameters p0..p6 as stored (float32 values): for types 3
and 6 p0 is the angle in radians, converted from the file's degrees; for
types 1, 2, 4 and 5 p5 = p6 = 1.)")
        .def("__eq__",
             [](const AffineEntry& a, const py::object& b) -> py::object {
                 if (!py::isinstance<AffineEntry>(b)) {
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 }
                 return py::bool_(sameEntry(a, b.cast<const AffineEntry&>()));
             })
        .def("__hash__",
             [](const AffineEntry& e) {
                 const float p[7] = {e.p0, e.p1, e.p2, e.p3, e.p4, e.p5, e.p6};
                 return py::hash(
                     py::make_tuple(e.type, py::bytes(reinterpret_cast<const char*>(p), sizeof p)));
             })
        .def(py::pickle(
            [](const AffineEntry& e) { return py::make_tuple(e.type, entryParameters(e)); },
            [](const py::tuple& state) {
                return makeEntry(state[0].cast<int>(), state[1], false);
            }))
        .def("__repr__", &entryRepr);
    entry.attr("__module__") = "hypermeridian";

    py::class_<Collection> collection(m, "Collection", R"(Collection(vector, entries=())

An affine collection: a projection vector and up to 90 entries, read from a
file by read_collection() or built in code from the vector (four finite
numbers) and a sequence of Entry. to_text() writes the file that the loader
reads back to the same collection. Collections compare equal when they store
the same numbers, bit for bit (the path and the console are not compared),
and pickle.

Raises ValueError for a vector that is not four finite float32 numbers, an
item that is not an Entry, and more than 90 entries.)");
    collection
        .def(py::init([](const py::handle& vector, const py::handle& entries) {
                 return makeCollection(vector, entries);
             }),
             py::arg("vector"), py::arg("entries") = py::tuple())
        .def_property_readonly(
            "vector",
            [](const Collection& c) {
                py::array_t<float> v(std::vector<py::ssize_t>{4});
                float* out = v.mutable_data();
                out[0] = c.vector.x;
                out[1] = c.vector.y;
                out[2] = c.vector.z;
                out[3] = c.vector.q;
                return v;
            },
            "The projection vector (x, y, z, q), a float32 array of shape (4,).")
        .def_property_readonly(
            "entries",
            [](const Collection& c) {
                py::list entries;
                for (int i = 0; i < entryCount(c); ++i) {
                    entries.append(py::cast(c.collection.entries[i]));
                }
                return entries;
            },
            "The entries in file order, a list of Entry (empty for a count of 0 or less).")
        .def_readonly("path", &Collection::path,
                      "The file's path as it was given (None for a collection built in code).")
        .def_property_readonly(
            "console", [](const Collection& c) { return decoded(c.console); },
            R"(The lines the viewer's loader wrote while reading the file (printed only
when read_collection was called with echo=True; empty for one built in code).)")
        .def("to_text", &collectionText, R"(to_text() -> str

The collection file of this collection, which read_collection() reads back to
an equal collection: the vector, the count, an entry a line, each number as
the shortest text that reads back as the same float32, each angle as the
degrees that the loader turns into the stored radians. An empty slot (type 0)
is written as type 0, which the loader reads as an empty slot again, with its
CollectionWarning.)")
        .def("__eq__",
             [](const Collection& a, const py::object& b) -> py::object {
                 if (!py::isinstance<Collection>(b)) {
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 }
                 return py::bool_(sameCollection(a, b.cast<const Collection&>()));
             })
        .def("__hash__",
             [](const Collection& c) { return py::hash(py::bytes(collectionBytes(c))); })
        .def(py::pickle(&collectionState, &collectionFromState))
        .def(
            "matrix",
            [](const Collection& c, double step) {
                return matrixArray(composeCollection(c.collection, finiteStep(step)).total);
            },
            py::arg("step") = 0.0,
            R"(matrix(step=0.0) -> numpy.ndarray

The entries composed at the step value (rounded to float32), as
hypermeridian-affine composes them before its "Matrix of Affine" print: a
float32 array of shape (5, 5) acting on columns (x, y, z, q, 1).

Raises ValueError for a step that is not finite.)")
        .def("map", &mapPoints, py::arg("points"), py::arg("step") = 0.0,
             R"(map(points, step=0.0) -> numpy.ndarray

The points, of shape (..., 4) (a single point (4,), rows (N, 4), the
hypermeridian's (41, 21, 4)...), mapped by matrix(step): a new float32 array
of the same shape, the very values hypermeridian-affine writes for the same
points and step. It is the program's kernel: every product and partial sum
rounded to float32 in the same order, row 5 dropped, not divided by. Any
number of points, none included. Many points are mapped without the GIL.

Raises ValueError for an array whose last axis is not 4, that holds no real
numbers, or holds infinities, NaN or values beyond float32 (named by shape or
by element), for a step that is not finite, and for a point mapped beyond the
range of a float32 (named by its index), which the program refuses rather
than write inf or NaN.)")
        .def("__len__", &entryCount)
        .def("__repr__", [](const Collection& c) {
            return "<hypermeridian.Collection " + py::repr(c.path).cast<std::string>() + ": " +
                   std::to_string(entryCount(c)) + " entries>";
        });
    collection.attr("__module__") = "hypermeridian";

    m.def("read_collection", &readCollection, py::arg("path"), py::arg("echo") = false,
          R"(read_collection(path, echo=False) -> Collection

Reads an affine collection file (a str, bytes or os.PathLike path) with the
viewer's loader. The loader's console lines are kept in the result's console
attribute and written to sys.stdout only with echo=True. The read runs
without the GIL, so other Python threads run meanwhile (one of them may feed
a FIFO read here); Ctrl-C raises KeyboardInterrupt once the read returns, at
once where it waits for data.

Raises OSError where the file does not open, as open() does
(FileNotFoundError for a missing file, IsADirectoryError, PermissionError),
and CollectionError where hypermeridian-affine refuses a file that opened
(exit status 1): an item that cannot be read, more than 90 entries; its
message names the file, line, item and word as the program's does. With
echo=True the loader's lines are printed first. Warns with CollectionWarning
for each entry of a type the loader does not know (it is read as the viewer
reads it, and does nothing).)");

    m.def("hypermeridian_points", &hypermeridianPoints,
          R"(hypermeridian_points() -> numpy.ndarray

The viewer's samples of the hypermeridian: a float32 array of shape
(41, 21, 4), entry [i, k] the point of longitude a = 9i degrees and
colatitude c = 9k degrees with the second angle b at 54 degrees:
(cos a sin b sin c, sin a sin b sin c, cos c, cos b sin c). Longitude 40
(360 degrees) repeats longitude 0, as the viewer draws it.
hypermeridian-affine's --hypermeridian figure is the same, group i point k.)");

    m.def("project", &projectPoints, py::arg("points"), py::arg("vector"),
          R"(project(points, vector) -> numpy.ndarray

The viewer's parallel projection: each point of the (..., 4) array slid along
the vector (x, y, z, q) until q is zero, q dropped:
(x - q vx / vq, y - q vy / vq, z - q vz / vq), every operation in float32 as
the viewer forms it. A new float32 array of shape (..., 3): the vertices the
viewer sends to GL, and hypermeridian-affine's --project X Y Z Q output.

Raises ValueError for points as map() does, for a vector that is not four
finite numbers or has q = 0, and for a point whose image is not finite, named
by its index (the viewer would send inf to GL).)");

    m.def("perspective", &perspectivePoints, py::arg("points"), py::arg("distance"),
          R"(perspective(points, distance) -> numpy.ndarray

The central projection from the eye (0, 0, 0, distance) onto q = 0, as
hypermeridian-affine's --perspective D: each point of the (..., 4) array goes
to where the line from the eye through it meets q = 0, c d / (d - q) for
c = x, y, z, formed in double and rounded to float32 once. A new float32
array of shape (..., 3).

Raises ValueError for points as map() does, for a distance that is 0 or not
finite (it is rounded to float32), and for a point with no finite image (one
in the eye's plane q = distance, or beyond float32), named by its index.)");

    m.def("stereographic", &stereographicPoints, py::arg("points"),
          R"(stereographic(points) -> numpy.ndarray

The stereographic projection of the unit 3-sphere from its pole (0, 0, 0, 1)
onto q = 0, as hypermeridian-affine's --stereographic: c / (1 - q) for
c = x, y, z, which is perspective(points, 1) with its rounding (points off
the sphere get the same central projection). A new float32 array of shape
(..., 3).

Raises ValueError for points as map() does and for a point with no finite
image (on q = 1, the pole among them), named by its index.)");

    m.def("read_off", &readOffPolytope, py::arg("path"),
          R"(read_off(path) -> tuple[numpy.ndarray, list[numpy.ndarray]]

Reads a 4-D polytope from an OFF file (a str, bytes or os.PathLike path) with
hypermeridian-affine's own OFF reader, as --off reads it (the headers 4OFF,
nOFF 4 and their C, N, 4 and n prefixes; see the program's manual page): its
vertices as a float32 array of shape (V, 4) and its faces as a list of int64
arrays of vertex numbers, in the file's order.

Raises OffError with the program's message for a file it would refuse, and
ValueError for a name holding a NUL byte.)");

    m.def("unit_sphere", &unitSpherePoints, py::arg("points"),
          R"(unit_sphere(points) -> numpy.ndarray

Every point of the (N, 4) array scaled to length 1, as hypermeridian-affine's
--unit-sphere: its length and quotients in double, rounded to float32 once. A
new float32 array of shape (N, 4).

Raises ValueError for points as map() does and for a point at the origin,
named by its row.)");

    m.def("arcs", &greatCircleArcsOf, py::arg("vertices"), py::arg("faces"), py::arg("n"),
          R"(arcs(vertices, faces, n) -> numpy.ndarray

Each edge of the faces (every pair of vertices next to each other around a
face, once, in ascending order of its vertex numbers) as n pieces of equal
angle of the great circle through its ends, as hypermeridian-affine's
--arcs N: a new float32 array of shape (E, n + 1, 4), each arc from its
smaller vertex to its larger. vertices is (V, 4); faces a sequence of
sequences of vertex numbers.

Raises ValueError for vertices as map() does, for a face number that is no
vertex, for n below 1, and for an edge whose ends are not within 1e-6 of the
unit sphere or are opposite, naming the edge and the end.)");

    py::class_<PySection>(m, "Section", R"(A cross-section of a polytope, made by slice().

vertices: float32 (V, 3), in the hyperplane's own coordinates; edges: int64
(E, 2), the smaller vertex number first, in ascending order; faces: a list of
int64 arrays, counter-clockwise seen from outside (empty where the polytope is
not convex, or the section has no face); convex: whether the polytope is.)")
        .def_readonly("vertices", &PySection::vertices)
        .def_readonly("edges", &PySection::edges)
        .def_readonly("faces", &PySection::faces)
        .def_readonly("convex", &PySection::convex)
        .def("__repr__", [](const PySection& s) {
            return "<hypermeridian.Section of " + std::to_string(s.vertices.shape(0)) +
                   " vertices, " + std::to_string(s.edges.shape(0)) + " edges, " +
                   std::to_string(py::len(s.faces)) + " faces>";
        });

    m.def("slice", &sliceOf, py::arg("vertices"), py::arg("faces"), py::arg("normal"),
          py::arg("offset"),
          R"(slice(vertices, faces, normal, offset) -> Section

The section of the polytope (vertices (V, 4), faces a sequence of sequences of
vertex numbers) by the hyperplane normal . (x, y, z, q) = offset, as
hypermeridian-affine's --slice A B C D E writes it for the same vertices (the
normal and offset rounded to float32 as the command line reads them): its
vertices in the hyperplane's frame (origin its point nearest the origin; axes
x, y, z, q without the one the normal is largest along, each made orthonormal
to the normal and the axes before it; x, y, z for a normal along q), its
edges, and, for a convex polytope, its faces. An empty section has no
vertices.

Raises ValueError for vertices as map() does, for a face number that is no
vertex, and for a normal of 0.)");

    m.def("net_faces", &netFaces, py::arg("angle"), py::arg("figure") = "net",
          py::arg("inset") = false,
          R"(net_faces(angle, figure='net', inset=False) -> numpy.ndarray

The folding net's faces folded by angle degrees (rounded to float32; 180 flat,
90 closed, 0 folded onto the first face): a float64 array of shape (F, 4, 3),
one quad of four corners (x, y, z) per face, in the order the net window draws
them. figure is 'net' (eight cubes, F = 48), 'cube' (F = 6) or 'face' (F = 1).

Each corner is placed in double through the matrices the window hands to GL:
its translations, scalings and rotations (as glRotate defines them),
multiplied in the window's order. By default the corners are each face's
outline, the whole unit square (0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1) of
its own plane y = 0; inset=True gives the filled quad the window draws inside
it, inset by the float32 0.02 on every side.

Raises ValueError for another figure and for an angle that is not finite.)");
}
