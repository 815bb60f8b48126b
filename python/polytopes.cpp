// A polytope given as its vertices and faces: its points put on the unit sphere, its edges as
// great-circle arcs, and its section by a hyperplane (Section), bit for bit as
// hypermeridian-affine's --unit-sphere, --arcs and --slice.
#include <pybind11/numpy.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "figure_input/point_set.h"
#include "figure_input/polytope_figure.h"
#include "polytope/faces.h"
#include "polytope/section.h"
#include "polytope/sphere.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/faces.h"
#include "python/pickling.h"

namespace hmpy {

// Between two looks at the signals, the numbers a sequence of faces or cells gives.
constexpr std::size_t kNumbersBetweenLooks = 1 << 16;

// The faces are flattened into one list of numbers plus the position where each face ends. Faces
// [0, 1, 2] and [0, 2, 3, 4] give vertices 0, 1, 2, 0, 2, 3, 4 and ends 3, 7. No faces at all give
// two empty lists, which is not an error here.
PyFaces facesOf(const py::handle& faces, py::ssize_t vertexCount) {
    PyFaces result;
    py::ssize_t f = 0;
    // Iterating instead of indexing lets a generator or an array serve as the sequence; something
    // that cannot be iterated raises Python's own TypeError.
    for (const py::handle face : py::iter(faces)) {
        py::ssize_t k = 0;
        for (const py::handle number : py::iter(face)) {
            // The text is built when a check fails and not for each number. The captures are
            // references, so it names the current f and k.
            const auto where = [&] {
                return "faces[" + std::to_string(f) + "][" + std::to_string(k) + "] is ";
            };
            long long v = 0;
            bool fits = true;
            if (!wholeNumber(number, v, fits)) {
                raiseValueError(where() + py::repr(number).cast<std::string>() +
                                ": not a vertex number");
            }
            // fits is tested first because v holds no usable value when the number is beyond 64
            // bits. Negative numbers are refused and do not count from the end as Python indices
            // do: with 5 vertices, 0 to 4 pass and -1 and 5 do not.
            if (!fits || v < 0 || v >= vertexCount) {
                // A number that did not fit is shown by its repr, as v cannot show it.
                raiseValueError(where() +
                                (fits ? std::to_string(v) : py::repr(number).cast<std::string>()) +
                                ": not a vertex number below " + std::to_string(vertexCount));
            }
            result.vertices.push_back(static_cast<std::uint32_t>(v));
            // The total over all faces is counted, not the numbers of one face, so a long list of
            // triangles reaches a look at the signals too.
            if (result.vertices.size() % kNumbersBetweenLooks == 0) {
                seeToSignals();
            }
            ++k;
        }
        // The length is known after the walk, since an iterator need not tell it beforehand. An
        // empty face is refused here as well.
        if (k < 3) {
            raiseValueError("faces[" + std::to_string(f) + "] has " + std::to_string(k) +
                            " vertices: a face has at least 3");
        }
        // The end is one past the face's last number, and so also the start of the next face.
        result.ends.push_back(result.vertices.size());
        ++f;
    }
    return result;
}

// The faces are taken by value and moved from: a caller that still needs its PyFaces passes a
// copy, as sliceOf does, and one that does not passes a temporary. The points are copied, so the
// figure does not depend on the Python array afterwards.
PointSet polytopeFigure(const PointArray& vertices, PyFaces faces) {
    PointSet set;
    set.polytope = true;
    set.points.assign(vertices.points(), vertices.points() + vertices.count);
    // The single end makes all the points one group.
    set.groupEnds = {set.points.size()};
    set.faceVertices = std::move(faces.vertices);
    set.faceEnds = std::move(faces.ends);
    return set;
}

namespace {

py::array_t<float> unitSpherePoints(const py::handle& points) {
    const PointArray in = pointRows(points, "points");
    const py::ssize_t count = in.count;
    py::array_t<float> out = newPoints(count, 4);
    const Point4* from = in.points();
    Point4* to = reinterpret_cast<Point4*>(out.mutable_data());
    // The count itself stands for no point at the origin, as it is no valid row.
    std::size_t origin = static_cast<std::size_t>(count);
    eachPiece(count, [&](py::ssize_t first, py::ssize_t n) {
        // The result is a position within this piece; one equal to n means that all its points
        // were scaled.
        const std::size_t at =
            scaleToUnitSphere(from + first, to + first, static_cast<std::size_t>(n));
        if (at < static_cast<std::size_t>(n)) {
            // The start of the piece is added to get the row of the whole array: position 5 in a
            // piece starting at row 1000 is row 1005.
            origin = static_cast<std::size_t>(first) + at;
            return false;
        }
        return true;
    });
    // The callback just records the row, and the exception is raised here, after eachPiece has
    // returned. The partly filled array is then dropped.
    if (origin < static_cast<std::size_t>(count)) {
        raiseValueError("points[" + std::to_string(origin) +
                        "] is the origin, which has no point on the unit sphere");
    }
    return out;
}

// r.edge must index the whole edge list, so greatCircleArcsOf adds the start of the run before
// calling this.
[[noreturn]] void raiseArcProblem(const ArcsResult& r, const std::vector<Edge>& edges,
                                  const Point4* vertices) {
    const std::string edge = "edge " + std::to_string(r.edge) + " (vertices " +
                             std::to_string(edges[r.edge].first) + " and " +
                             std::to_string(edges[r.edge].second) + "): ";
    // Opposite ends are a fault of the pair, so no single vertex is named; the other problem is
    // one vertex off the sphere, given with its position and length.
    if (r.problem == ArcProblem::Antipodal) {
        raiseValueError(edge + antipodalText());
    }
    raiseValueError(edge + "vertex " + std::to_string(r.vertex) + " " +
                    pointText(vertices[r.vertex]) + " " + offSphereText(r.length) +
                    " (unit_sphere() puts it there)");
}

// n, the pieces of an arc, from 1 to the most the program takes (INT_MAX); one beyond it, or
// beyond 64 bits, is an OverflowError naming it.
int piecesOf(const py::handle& n) {
    long long pieces = 0;
    bool fits = true;
    if (!wholeNumber(n, pieces, fits)) {
        raiseValueError("n is " + py::repr(n).cast<std::string>() + ": not a whole number");
    }
    // fits comes first since pieces is meaningless without it. Zero and negative numbers end here,
    // and 1 is the smallest that passes.
    if (fits && pieces < 1) {
        raiseValueError("n is " + std::to_string(pieces) + ": an arc has at least 1 piece");
    }
    if (!fits || pieces > INT_MAX) {
        raiseOverflowError("n is " + py::repr(n).cast<std::string>() +
                           ": more pieces than an arc can have (at most " +
                           std::to_string(INT_MAX) + ")");
    }
    // The checks above leave 1 to INT_MAX, so the narrowing keeps the value.
    return static_cast<int>(pieces);
}

// Between two looks at the signals, the points the arcs kernel makes.
constexpr std::size_t kArcPointsBetweenLooks = 1 << 20;

py::array_t<float> greatCircleArcsOf(const py::handle& vertices, const py::handle& faces,
                                     const py::handle& n) {
    // n is checked before the vertices and the faces, so a bad n is reported without reading them.
    const int pieces = piecesOf(n);
    const PointArray in = pointRows(vertices, "vertices");
    const PyFaces f = facesOf(faces, in.count);
    // An edge shared by several faces appears once in this list, so it gives one arc.
    const std::vector<Edge> edges = polytopeEdges(f.list());
    // n pieces have n + 1 points. The sum is made in size_t because INT_MAX + 1 does not fit an
    // int.
    const std::size_t perArc = static_cast<std::size_t>(pieces) + 1;
    py::ssize_t points = 0;
    // The product is checked for overflow first, then against the byte size: a point is four
    // floats, 16 bytes, so the limit on points is a sixteenth of the largest array size.
    if (__builtin_mul_overflow(static_cast<py::ssize_t>(edges.size()),
                               static_cast<py::ssize_t>(perArc), &points) ||
        points > PY_SSIZE_T_MAX / 16) {
        raiseOverflowError("n is " + std::to_string(pieces) + ": " + std::to_string(edges.size()) +
                           " arcs of n + 1 points each are more than an array holds");
    }
    py::array_t<float> out(std::vector<py::ssize_t>{static_cast<py::ssize_t>(edges.size()),
                                                    static_cast<py::ssize_t>(perArc), 4});
    Point4* arcs = reinterpret_cast<Point4*>(out.mutable_data());
    // Many edges cut finely are a long kernel: other Python threads run meanwhile, and Ctrl-C is
    // looked for between its runs of about a million points.
    const std::size_t step = std::max<std::size_t>(1, kArcPointsBetweenLooks / perArc);
    for (std::size_t first = 0; first < edges.size(); first += step) {
        // The run's edges are copied into a vector of their own, and the end is held to
        // edges.size() because the last run is usually shorter.
        const std::vector<Edge> some(
            edges.begin() + static_cast<std::ptrdiff_t>(first),
            edges.begin() + static_cast<std::ptrdiff_t>(std::min(edges.size(), first + step)));
        ArcsResult r;
        {
            // No Python object may be touched while the lock is released: the kernel works on
            // plain pointers and C++ data. The inner block ends before the error is raised and the
            // signals are looked at, as both need the lock back.
            py::gil_scoped_release released;
            // The output starts at the run's first arc, so the runs fill the array one after
            // another without overlapping.
            r = greatCircleArcs(in.points(), some, pieces, arcs + first * perArc);
        }
        if (r.problem != ArcProblem::None) {
            // The kernel counts edges from the start of the run; the messages need the number in
            // the full list.
            r.edge += first;
            raiseArcProblem(r, edges, in.points());
        }
        seeToSignals();
    }
    return out;
}

// The result of slice() as Python sees it. Its members are Python objects, so it must be created,
// copied and destroyed with the interpreter lock held.
struct PySection {
    py::array_t<float> vertices;
    py::array_t<std::int64_t> edges;
    py::list faces;
    bool convex = false;
};

// The section's vertices, edges and faces as arrays.
PySection sectionArrays(const Section& section, bool convex) {
    // This creates Python arrays, so it runs after sliceOf's block without the lock has ended.
    PySection result;
    result.convex = convex;
    result.vertices = newPoints(static_cast<py::ssize_t>(section.vertices.size()), 3);
    float* v = result.vertices.mutable_data();
    for (const Point3& p : section.vertices) {
        *v++ = p.x;
        *v++ = p.y;
        *v++ = p.z;
    }
    // With no edges the shape is (0, 2), so code that reads the two columns still works on an
    // empty section.
    result.edges = py::array_t<std::int64_t>(
        std::vector<py::ssize_t>{static_cast<py::ssize_t>(section.edges.size()), 2});
    std::int64_t* e = result.edges.mutable_data();
    for (const Edge& edge : section.edges) {
        *e++ = edge.first;
        *e++ = edge.second;
    }
    for (const auto& face : section.faces) {
        // Faces differ in length, so each gets an array of its own instead of a row in a common
        // one.
        py::array_t<std::int64_t> a(static_cast<py::ssize_t>(face.size()));
        std::copy(face.begin(), face.end(), a.mutable_data());
        result.faces.append(a);
    }
    return result;
}

// The cells as Python gives them (a sequence of sequences of face numbers), each number checked
// against the face count, or, with none given, found from the faces as the program finds an OFF
// file's (completeFigure): none where they bound no convex polytope.
void cellsOf(const py::object& cells, PointSet& set) {
    // None and an empty sequence are different: None has the cells found from the faces, while an
    // empty sequence goes through the loop below and leaves the figure with no cells.
    if (cells.is_none()) {
        py::gil_scoped_release released;
        completeFigure(set);
        return;
    }
    py::ssize_t c = 0;
    for (const py::handle cell : py::iter(cells)) {
        py::ssize_t k = 0;
        for (const py::handle number : py::iter(cell)) {
            long long f = -1;
            bool fits = true;
            // One condition covers not a whole number, too large for 64 bits, negative and too
            // high, and all four get the same message, which shows the number by its repr.
            if (!wholeNumber(number, f, fits) || !fits || f < 0 ||
                f >= static_cast<long long>(set.faceCount())) {
                raiseValueError("cells[" + std::to_string(c) + "][" + std::to_string(k) + "] is " +
                                py::repr(number).cast<std::string>() +
                                ": not a face number below " + std::to_string(set.faceCount()));
            }
            // Cells are flattened as facesOf flattens faces: the numbers in one list, with the end
            // of each cell in cellEnds.
            set.cellFaces.push_back(static_cast<std::uint32_t>(f));
            // As in facesOf, the total over all cells decides when to look for Ctrl-C.
            if (set.cellFaces.size() % kNumbersBetweenLooks == 0) {
                seeToSignals();
            }
            ++k;
        }
        set.cellEnds.push_back(set.cellFaces.size());
        ++c;
    }
}

PySection sliceOf(const py::handle& vertices, const py::handle& faces, const py::handle& normal,
                  double offset, const py::object& cells) {
    const PointArray in = pointRows(vertices, "vertices");
    const PyFaces f = facesOf(faces, in.count);
    const Point4 n = vectorOf(normal, "normal");
    // The test is on the float32 values, the ones the section is made with, so a normal whose
    // parts all round to 0 counts as 0 too.
    if (n.x == 0 && n.y == 0 && n.z == 0 && n.q == 0) {
        raiseValueError("normal is 0, which is no hyperplane");
    }
    const float at = finiteFloat(offset, "offset");
    // f is copied and not moved, because the slicer below still reads the faces through f.list(),
    // which points into f.
    PointSet set = polytopeFigure(in, f);
    // Rounded to float32 as the command line reads its numbers, then widened as it widens them.
    const double wide[4] = {n.x, n.y, n.z, n.q};
    const SectionFrame frame = sectionFrame(wide, at);
    Section section;
    bool convex;
    // The cells must be in place before the slicer is made, since it is given pointers into
    // set.cellFaces and set.cellEnds, and adding to those vectors could move them.
    cellsOf(cells, set);
    {
        // Everything used in this block is C++ data prepared above; the arrays for Python are made
        // after it ends.
        py::gil_scoped_release released;
        PolytopeSlicer slicer(set.points.size(), f.list(),
                              {set.cellFaces.data(), set.cellEnds.data(), set.cellCount()});
        slicer.slice(set.points.data(), frame, section);
        // Read inside the block because the slicer is gone once it closes.
        convex = slicer.convex();
    }
    return sectionArrays(section, convex);
}

// A section from its pickled state (vertices, edges, faces, convex), each part checked to be
// what slice() makes: float32 (V, 3); int64 (E, 2) and faces of int64 numbers below V.
PySection sectionFromState(const py::tuple& state) {
    // Raises in each case, so the code after a failed check does not run and can rely on what was
    // checked.
    const auto refuse = [](const std::string& what) {
        raiseValueError("a pickled Section holds " + what);
    };
    // The size comes first, so that state[2] and state[3] exist when they are looked at.
    if (state.size() != 4 || !py::isinstance<py::list>(state[2]) ||
        !py::isinstance<py::bool_>(state[3])) {
        refuse("(vertices, edges, faces, convex)");
    }
    PySection s;
    // Making a py::array converts what is not yet an array, so these two serve for the shape. The
    // type tests below look at the state's own items, so a plain list of numbers is still refused.
    const py::array vertices = py::reinterpret_borrow<py::object>(state[0]);
    const py::array edges = py::reinterpret_borrow<py::object>(state[1]);
    if (!py::isinstance<py::array_t<float>>(state[0]) || vertices.ndim() != 2 ||
        vertices.shape(1) != 3) {
        refuse("float32 vertices of shape (V, 3)");
    }
    if (!py::isinstance<py::array_t<std::int64_t>>(state[1]) || edges.ndim() != 2 ||
        edges.shape(1) != 2) {
        refuse("int64 edges of shape (E, 2)");
    }
    // Asks for contiguous memory in row order, copying where the array is not laid out so. The
    // check of the numbers walks the data with a bare pointer and depends on it.
    s.vertices = py::array_t<float, py::array::c_style>::ensure(state[0]);
    s.edges = py::array_t<std::int64_t, py::array::c_style>::ensure(state[1]);
    // The number of vertices, which bounds the numbers in the edges and the faces below.
    const std::int64_t count = vertices.shape(0);
    const auto numbers = [&](const py::array_t<std::int64_t>& a) {
        const std::int64_t* v = a.data();
        // a.size() counts all elements, so both columns of the edges are covered. An empty array
        // passes, as an empty section needs. With 4 vertices, 0 to 3 pass and 4 does not.
        return std::all_of(v, v + a.size(), [&](std::int64_t n) { return n >= 0 && n < count; });
    };
    if (!numbers(s.edges)) {
        refuse("edges between its vertices");
    }
    for (const py::handle face : state[2]) {
        // The tests go from type to dimensions to contents, each relying on the one before: the
        // borrow as an array is valid because the item is known to be one.
        if (!py::isinstance<py::array_t<std::int64_t>>(face) ||
            py::reinterpret_borrow<py::array>(face).ndim() != 1 ||
            !numbers(py::array_t<std::int64_t, py::array::c_style>::ensure(face))) {
            refuse("faces of int64 numbers of its vertices");
        }
        // The contiguous form that was checked is stored, as with the vertices and edges.
        s.faces.append(py::array_t<std::int64_t, py::array::c_style>::ensure(face));
    }
    s.convex = state[3].cast<bool>();
    return s;
}

const char* const kUnitSphereDoc = R"(unit_sphere(points) -> numpy.ndarray

Every point of the (N, 4) array scaled to length 1, as hypermeridian-affine's
--unit-sphere: its length and quotients in double, rounded to float32 once. A
new float32 array of shape (N, 4).

Raises ValueError for points as map() does and for a point at the origin,
named by its row.)";

const char* const kArcsDoc = R"(arcs(vertices, faces, n) -> numpy.ndarray

Each edge of the faces (every pair of vertices next to each other around a
face, once, in ascending order of its vertex numbers) as n pieces of equal
angle of the great circle through its ends, as hypermeridian-affine's
--arcs N: a new float32 array of shape (E, n + 1, 4), each arc from its
smaller vertex to its larger. vertices is (V, 4); faces a sequence of
sequences of vertex numbers.

Raises ValueError for vertices as map() does, for a face number that is no
vertex, for n below 1, and for an edge whose ends are not within @ON_SPHERE@ of the
unit sphere or are opposite, naming the edge and the end; OverflowError for an n
above 2147483647 (the most --arcs takes) or arcs more than an array holds, and
MemoryError for more than memory holds.)";

// The docstring with the tolerance the check uses, made once.
const char* arcsDoc() {
    // A static local is built on the first call and lives as long as the program, so the pointer
    // returned stays valid after the function ends.
    static const std::string doc = withOnUnitSphereText(kArcsDoc);
    return doc.c_str();
}

const char* const kSectionDoc = R"(A cross-section of a polytope, made by slice().

vertices: float32 (V, 3), in the hyperplane's own coordinates; edges: int64
(E, 2), the smaller vertex number first, in ascending order; faces: a list of
int64 arrays, counter-clockwise seen from outside (empty where the polytope is
not convex, or the section has no face); convex: whether the polytope is. Sections pickle.)";

const char* const kSliceDoc = R"(slice(vertices, faces, normal, offset, cells=None) -> Section

The section of the polytope (vertices (V, 4), faces a sequence of sequences of
vertex numbers) by the hyperplane normal . (x, y, z, q) = offset, as
hypermeridian-affine's --slice A B C D E writes it for the same vertices (the
normal and offset rounded to float32 as the command line reads them): its
vertices in the hyperplane's frame (origin its point nearest the origin; axes
x, y, z, q without the one the normal is largest along, each made orthonormal
to the normal and the axes before it; x, y, z for a normal along q), its
edges, and, for a convex polytope, its faces: one for each cell the
hyperplane crosses. cells, a sequence of sequences of face numbers, are the
polytope's cells (as made from a diagram); without them they are found from
the faces as the program finds an OFF file's, and faces that bound no convex
polytope give edges only. An empty section has no vertices.

Raises ValueError for vertices as map() does, for a face number that is no
vertex, a cell's number that is no face, and for a normal of 0.)";

} // namespace

void registerPolytopes(py::module_& m) {
    m.def("unit_sphere", &unitSpherePoints, py::arg("points"), kUnitSphereDoc);
    m.def("arcs", &greatCircleArcsOf, py::arg("vertices"), py::arg("faces"), py::arg("n"),
          arcsDoc());
    py::class_<PySection> section(m, "Section", kSectionDoc);
    section.def_readonly("vertices", &PySection::vertices)
        .def_readonly("edges", &PySection::edges)
        .def_readonly("faces", &PySection::faces)
        .def_readonly("convex", &PySection::convex)
        .def(py::pickle(
            [](const PySection& s) {
                // The order must match the positions sectionFromState reads: vertices 0, edges 1,
                // faces 2, convex 3. A change here needs the same change there, and pickles made
                // earlier would no longer load.
                return py::make_tuple(s.vertices, s.edges, s.faces, s.convex);
            },
            &sectionFromState))
        .def("__repr__", [](const PySection& s) {
            // The counts are the first dimensions of the arrays, so an empty section shows 0
            // vertices, 0 edges and 0 faces.
            return "<hypermeridian.Section of " + std::to_string(s.vertices.shape(0)) +
                   " vertices, " + std::to_string(s.edges.shape(0)) + " edges, " +
                   std::to_string(py::len(s.faces)) + " faces>";
        });
    // Needs the __getstate__ that py::pickle defines above, which it calls when an object is
    // pickled.
    picklesOnEveryProtocol(section);
    // Leaving out cells passes None, which makes cellsOf find them from the faces.
    m.def("slice", &sliceOf, py::arg("vertices"), py::arg("faces"), py::arg("normal"),
          py::arg("offset"), py::arg("cells") = py::none(), kSliceDoc);
}

} // namespace hmpy
