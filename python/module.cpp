// The hypermeridian module for Python: the affine toolkit, the viewer's samples and projections
// and the folding net's faces over NumPy arrays. Every number comes from the subsystem
// libraries the programs use (the loader, composeCollection, the PointMap kernel, projectAlong,
// HypermeridianSampler, the net's hinges), so a notebook gets the programs' bits; this file only
// converts arrays, checks them and turns the loader's outcomes into exceptions.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/loader.h"
#include "affine/point_map.h"
#include "common/escape.h"
#include "common/number_text.h"
#include "common/trace.h"
#include "figures/net_faces.h"
#include "hyper/projection.h"
#include "polytope/faces.h"
#include "polytope/section.h"
#include "polytope/sphere.h"

namespace py = pybind11;

namespace {

// The loader writes its console lines to traceStream; while a file is read they go into memory,
// so Python decides whether anyone sees them. The GIL is held throughout, so no other thread
// of this interpreter writes a trace line meanwhile.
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

std::string shapeText(const py::array& a) {
    std::string text = "(";
    for (py::ssize_t i = 0; i < a.ndim(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(a.shape(i));
    }
    return text + (a.ndim() == 1 ? ",)" : ")");
}

std::string indexText(py::ssize_t flat, py::ssize_t columns, bool rows) {
    if (!rows) {
        return "[" + std::to_string(flat) + "]";
    }
    return "[" + std::to_string(flat / columns) + ", " + std::to_string(flat % columns) + "]";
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

// The floats among count whose exponent bits are all set (inf or NaN). A count, not a flag:
// the compiler makes a sum of compare results into vector code, where a flag's OR stays a loop.
std::uint64_t nonFiniteCount(const float* values, py::ssize_t count) {
    std::uint64_t bad = 0;
    for (py::ssize_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        bad += (bits & 0x7f800000u) == 0x7f800000u;
    }
    return bad;
}

// Any array-like of real numbers as a C-contiguous float32 array of the given shape: (N, 4)
// for rows of points (columns 4), or (4,) for a vector (columns 0 means one row of 4 values).
// Infinities, NaN and values beyond single precision are refused, as the collection file
// loader refuses them; NumPy's own cast would pass them on or make infinities of them.
py::array_t<float> floatArray(const py::handle& source, const char* name, bool rows) {
    const py::module_ numpy = py::module_::import("numpy");
    py::array a;
    try {
        a = numpy.attr("asarray")(source);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) {
            throw;
        }
        raiseValueError(std::string(name) + " cannot be read as an array of numbers: " +
                        py::str(e.value()).cast<std::string>());
    }
    const bool shapeOk = rows ? a.ndim() == 2 && a.shape(1) == 4 : a.ndim() == 1 && a.shape(0) == 4;
    if (!shapeOk) {
        raiseValueError(std::string(name) + " must have shape " + (rows ? "(N, 4)" : "(4,)") +
                        ", not " + shapeText(a));
    }
    const char kind = a.dtype().kind();
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        raiseValueError(std::string(name) + " of shape " + shapeText(a) + " holds " +
                        py::str(a.dtype()).cast<std::string>() +
                        ", not real numbers convertible to float32");
    }
    const py::ssize_t count = a.size();
    const bool isFloat32 = kind == 'f' && a.dtype().itemsize() == 4;
    if (isFloat32) {
        // Already floats: used as they are when laid out as the kernel reads them (no copy),
        // checked for values the loader would not have read.
        auto floats = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(a);
        if (!floats) {
            throw py::error_already_set();
        }
        const float* data = floats.data();
        if (nonFiniteCount(data, count) != 0) {
            for (py::ssize_t i = 0; i < count; ++i) {
                if (!std::isfinite(data[i])) {
                    raiseValueError(std::string(name) + indexText(i, 4, rows) + " is " +
                                    floatText(data[i]) + ": only finite numbers are accepted");
                }
            }
        }
        return floats;
    }
    // Integers and other floats through double, which holds float16, float32 and every integer
    // up to 2^53 exactly; then one rounding to float, checked.
    auto doubles = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
    if (!doubles) {
        throw py::error_already_set();
    }
    py::array_t<float> floats(rows ? std::vector<py::ssize_t>{a.shape(0), 4}
                                   : std::vector<py::ssize_t>{4});
    const double* in = doubles.data();
    float* out = floats.mutable_data();
    for (py::ssize_t i = 0; i < count; ++i) {
        const double d = in[i];
        if (!std::isfinite(d)) {
            raiseValueError(std::string(name) + indexText(i, 4, rows) + " is " + floatText(d) +
                            ": only finite numbers are accepted");
        }
        if (std::fabs(d) >= kFloatOverflow) {
            raiseValueError(std::string(name) + indexText(i, 4, rows) + " is " + floatText(d) +
                            ": out of range for float32");
        }
        out[i] = static_cast<float>(d);
    }
    return floats;
}

float finiteStep(double step) {
    if (!std::isfinite(step) || std::fabs(step) >= kFloatOverflow) {
        raiseValueError("step " + floatText(step) + " is not a finite float32");
    }
    return static_cast<float>(step);
}

Point4 vectorOf(const py::handle& source, const char* name) {
    const py::array_t<float> v = floatArray(source, name, false);
    Point4 p;
    p.set(v.at(0), v.at(1), v.at(2), v.at(3));
    return p;
}

const Point4* pointsOf(const py::array_t<float>& a) {
    // Point4 is four floats, x to q, with nothing between them: a C-contiguous (N, 4) float32
    // array is laid out as an array of Point4.
    static_assert(sizeof(Point4) == 4 * sizeof(float), "Point4 is four packed floats");
    return reinterpret_cast<const Point4*>(a.data());
}

py::array_t<float> newPoints(py::ssize_t count, py::ssize_t columns) {
    return py::array_t<float>(std::vector<py::ssize_t>{count, columns});
}

struct Collection {
    AffineCollection collection;
    Point4 vector;
    py::object path;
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

// True when all four coordinates of every point are finite floats (no inf, no NaN).
bool allFinite(const Point4* points, py::ssize_t count) {
    return nonFiniteCount(reinterpret_cast<const float*>(points), 4 * count) == 0;
}

// Points are mapped and checked a cache-sized piece at a time.
constexpr py::ssize_t kCheckedPiece = 16384;

py::array_t<float> mapPoints(const Collection& c, const py::handle& points, double step) {
    const py::array_t<float> in = floatArray(points, "points", true);
    const float s = finiteStep(step);
    const py::ssize_t count = in.shape(0);
    py::array_t<float> out = newPoints(count, 4);
    const Point4* from = pointsOf(in);
    Point4* to = reinterpret_cast<Point4*>(out.mutable_data());
    py::ssize_t failed = -1;
    {
        py::gil_scoped_release released;
        const PointMap map(composeCollection(c.collection, s).total);
        for (py::ssize_t first = 0; first < count && failed < 0; first += kCheckedPiece) {
            const py::ssize_t n = std::min(kCheckedPiece, count - first);
            map.mapPoints(from + first, to + first, static_cast<int>(n));
            if (!allFinite(to + first, n)) {
                for (py::ssize_t i = first; failed < 0; ++i) {
                    failed = allFinite(to + i, 1) ? -1 : i;
                }
            }
        }
    }
    // hypermeridian-affine refuses such a point rather than write inf or NaN; so does map().
    if (failed >= 0) {
        raiseValueError("points[" + std::to_string(failed) + "] " + pointText(from[failed]) +
                        " is mapped beyond the range of a float32 at step " + floatText(s));
    }
    return out;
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
    LoadResult result;
    {
        ConsoleCapture capture;
        result = readAffineFile(name.c_str(), c.collection, c.vector);
        c.console = capture.text();
    }
    if (echo) {
        py::module_::import("sys").attr("stdout").attr("write")(decoded(c.console));
    }
    // The program's own lines for what the loader met: its message naming file, line and word
    // where it exits with status 1, its warning for each entry of unknown type where it goes on.
    const std::string shown = shownName(name);
    if (result.outcome != LoadOutcome::Complete) {
        raiseCollectionError(loadProblemMessage(shown, result), fspath, c.console,
                             result.openError);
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

// Every point through one of the projections of hyper/, which say when a point has no finite
// image; the first such point is named and nothing is returned, as hypermeridian-affine reports
// such a point instead of writing inf or NaN.
template <class Projection>
py::array_t<float> projectEach(const py::handle& points, const std::string& what,
                               Projection projection) {
    const py::array_t<float> in = floatArray(points, "points", true);
    const py::ssize_t count = in.shape(0);
    py::array_t<float> out = newPoints(count, 3);
    const Point4* from = pointsOf(in);
    float* to = out.mutable_data();
    py::ssize_t failed = -1;
    {
        py::gil_scoped_release released;
        for (py::ssize_t i = 0; i < count; ++i) {
            Point3 p;
            if (!projection(from[i], p)) {
                failed = i;
                break;
            }
            to[3 * i] = p.x;
            to[3 * i + 1] = p.y;
            to[3 * i + 2] = p.z;
        }
    }
    if (failed >= 0) {
        raiseValueError("points[" + std::to_string(failed) + "] " + pointText(from[failed]) +
                        " has no finite image under " + what);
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

py::array_t<float> unitSpherePoints(const py::handle& points) {
    const py::array_t<float> in = floatArray(points, "points", true);
    const py::ssize_t count = in.shape(0);
    py::array_t<float> out = newPoints(count, 4);
    const Point4* from = pointsOf(in);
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
    const py::array_t<float> in = floatArray(vertices, "vertices", true);
    const PyFaces f = facesOf(faces, in.shape(0));
    const std::vector<Edge> edges = polytopeEdges(f.list());
    py::array_t<float> out(
        std::vector<py::ssize_t>{static_cast<py::ssize_t>(edges.size()), pieces + 1, 4});
    const ArcsResult r =
        greatCircleArcs(pointsOf(in), edges, pieces, reinterpret_cast<Point4*>(out.mutable_data()));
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
                        pointText(pointsOf(in)[r.vertex]) + " lies " + length +
                        " from the origin, not within 1e-06 of the unit sphere (unit_sphere() "
                        "puts it there)");
    }
    return out;
}

struct PySection {
    py::array_t<float> vertices;
    py::array_t<std::int64_t> edges;
    py::list faces;
    bool convex = false;
};

PySection sliceOf(const py::handle& vertices, const py::handle& faces, const py::handle& normal,
                  double offset) {
    const py::array_t<float> in = floatArray(vertices, "vertices", true);
    const PyFaces f = facesOf(faces, in.shape(0));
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
        PolytopeSlicer slicer(pointsOf(in), static_cast<std::size_t>(in.shape(0)), f.list());
        slicer.slice(pointsOf(in), frame, section);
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
its own problem line among them), errno (the system's error number when the
file did not open, else 0).)",
        PyExc_Exception, nullptr));
    if (!collectionErrorType) {
        throw py::error_already_set();
    }
    m.attr("CollectionError") = collectionErrorType;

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

    py::class_<AffineEntry>(m, "Entry", "One typed operation of a collection, as loaded.")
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
        .def("__repr__", [](const AffineEntry& e) {
            return "Entry(type=" + std::to_string(e.type) +
                   ", parameters=" + py::repr(entryParameters(e)).cast<std::string>() + ")";
        });

    py::class_<Collection>(m, "Collection",
                           "An affine collection file as the loader read it; made by "
                           "read_collection().")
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
            "The file's projection vector (x, y, z, q), a float32 array of shape (4,).")
        .def_property_readonly(
            "entries",
            [](const Collection& c) {
                py::list entries;
                for (int i = 0; i < c.collection.count; ++i) {
                    entries.append(py::cast(c.collection.entries[i]));
                }
                return entries;
            },
            "The entries in file order, a list of Entry (empty for a count of 0 or less).")
        .def_readonly("path", &Collection::path, "The file's path as it was given.")
        .def_property_readonly(
            "console", [](const Collection& c) { return decoded(c.console); },
            R"(The lines the viewer's loader wrote while reading the file (printed only
when read_collection was called with echo=True).)")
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

The points, shape (N, 4), mapped by matrix(step): a new float32 array of
shape (N, 4), the very values hypermeridian-affine writes for the same points
and step. It is the program's kernel: every product and partial sum rounded
to float32 in the same order, row 5 dropped, not divided by. Any N, 0
included.

Raises ValueError for an array that is not (N, 4), not real numbers, or holds
infinities, NaN or values beyond float32 (named by shape or by element), for a
step that is not finite, and for a point mapped beyond the range of a float32
(named by its row), which the program refuses rather than write inf or NaN.)")
        .def("__len__", [](const Collection& c) { return std::max(c.collection.count, 0); })
        .def("__repr__", [](const Collection& c) {
            return "<hypermeridian.Collection " + py::repr(c.path).cast<std::string>() + ": " +
                   std::to_string(std::max(c.collection.count, 0)) + " entries>";
        });

    m.def("read_collection", &readCollection, py::arg("path"), py::arg("echo") = false,
          R"(read_collection(path, echo=False) -> Collection

Reads an affine collection file (a str, bytes or os.PathLike path) with the
viewer's loader. The loader's console lines are kept in the result's console
attribute and written to sys.stdout only with echo=True.

Raises CollectionError where hypermeridian-affine exits with status 1: a file
that does not open, an item that cannot be read, more than 90 entries; its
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

The viewer's parallel projection: each point of the (N, 4) array slid along
the vector (x, y, z, q) until q is zero, q dropped:
(x - q vx / vq, y - q vy / vq, z - q vz / vq), every operation in float32 as
the viewer forms it. A new float32 array of shape (N, 3): the vertices the
viewer sends to GL, and hypermeridian-affine's --project X Y Z Q output.

Raises ValueError for points as map() does, for a vector that is not four
finite numbers or has q = 0, and for a point whose image is not finite, named
by its row (the viewer would send inf to GL).)");

    m.def("perspective", &perspectivePoints, py::arg("points"), py::arg("distance"),
          R"(perspective(points, distance) -> numpy.ndarray

The central projection from the eye (0, 0, 0, distance) onto q = 0, as
hypermeridian-affine's --perspective D: each point of the (N, 4) array goes
to where the line from the eye through it meets q = 0, c d / (d - q) for
c = x, y, z, formed in double and rounded to float32 once. A new float32
array of shape (N, 3).

Raises ValueError for points as map() does, for a distance that is 0 or not
finite (it is rounded to float32), and for a point with no finite image (one
in the eye's plane q = distance, or beyond float32), named by its row.)");

    m.def("stereographic", &stereographicPoints, py::arg("points"),
          R"(stereographic(points) -> numpy.ndarray

The stereographic projection of the unit 3-sphere from its pole (0, 0, 0, 1)
onto q = 0, as hypermeridian-affine's --stereographic: c / (1 - q) for
c = x, y, z, which is perspective(points, 1) with its rounding (points off
the sphere get the same central projection). A new float32 array of shape
(N, 3).

Raises ValueError for points as map() does and for a point with no finite
image (on q = 1, the pole among them), named by its row.)");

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
