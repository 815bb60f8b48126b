// A polytope given as its vertices and faces: its points put on the unit sphere, its edges as
// great-circle arcs, and its section by a hyperplane (Section), bit for bit as
// hypermeridian-affine's --unit-sphere, --arcs and --slice.
#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "figure_input/point_set.h"
#include "figure_input/polytope_figure.h"
#include "polytope/faces.h"
#include "polytope/section.h"
#include "polytope/sphere.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/faces.h"

namespace hmpy {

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

namespace {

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

[[noreturn]] void raiseArcProblem(const ArcsResult& r, const std::vector<Edge>& edges,
                                  const Point4* vertices) {
    const std::string edge = "edge " + std::to_string(r.edge) + " (vertices " +
                             std::to_string(edges[r.edge].first) + " and " +
                             std::to_string(edges[r.edge].second) + "): ";
    if (r.problem == ArcProblem::Antipodal) {
        raiseValueError(edge + antipodalText());
    }
    raiseValueError(edge + "vertex " + std::to_string(r.vertex) + " " +
                    pointText(vertices[r.vertex]) + " " + offSphereText(r.length) +
                    " (unit_sphere() puts it there)");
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
        raiseArcProblem(r, edges, in.points());
    }
    return out;
}

struct PySection {
    py::array_t<float> vertices;
    py::array_t<std::int64_t> edges;
    py::list faces;
    bool convex = false;
};

// The section's vertices, edges and faces as arrays.
PySection sectionArrays(const Section& section, bool convex) {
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

// The cells as Python gives them (a sequence of sequences of face numbers), each number checked
// against the face count, or, with none given, found from the faces as the program finds an OFF
// file's (completeFigure): none where they bound no convex polytope.
void cellsOf(const py::object& cells, PointSet& set) {
    if (cells.is_none()) {
        py::gil_scoped_release released;
        completeFigure(set);
        return;
    }
    py::ssize_t c = 0;
    for (const py::handle cell : py::iter(cells)) {
        py::ssize_t k = 0;
        for (const py::handle number : py::iter(cell)) {
            const std::string where = "cells[" + std::to_string(c) + "][" + std::to_string(k) + "]";
            const long long f =
                py::isinstance<py::int_>(number) ||
                        py::isinstance(number, py::module_::import("numpy").attr("integer"))
                    ? number.cast<long long>()
                    : -1;
            if (f < 0 || f >= static_cast<long long>(set.faceCount())) {
                raiseValueError(where + " is " + py::repr(number).cast<std::string>() +
                                ": not a face number below " + std::to_string(set.faceCount()));
            }
            set.cellFaces.push_back(static_cast<std::uint32_t>(f));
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
    if (n.x == 0 && n.y == 0 && n.z == 0 && n.q == 0) {
        raiseValueError("normal is 0, which is no hyperplane");
    }
    if (!std::isfinite(offset) || std::fabs(offset) >= kFloatOverflow) {
        raiseValueError("offset " + floatText(offset) + " is not a finite float32");
    }
    PointSet set;
    set.polytope = true;
    set.points.assign(in.points(), in.points() + in.count);
    set.groupEnds = {set.points.size()};
    set.faceVertices = f.vertices;
    set.faceEnds = f.ends;
    // Rounded to float32 as the command line reads its numbers, then widened as it widens them.
    const double wide[4] = {n.x, n.y, n.z, n.q};
    const SectionFrame frame = sectionFrame(wide, static_cast<float>(offset));
    Section section;
    bool convex;
    cellsOf(cells, set);
    {
        py::gil_scoped_release released;
        PolytopeSlicer slicer(set.points.size(), f.list(),
                              {set.cellFaces.data(), set.cellEnds.data(), set.cellCount()});
        slicer.slice(set.points.data(), frame, section);
        convex = slicer.convex();
    }
    return sectionArrays(section, convex);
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
unit sphere or are opposite, naming the edge and the end.)";

// The docstring with the tolerance the check uses, made once.
const char* arcsDoc() {
    static const std::string doc = [] {
        std::string text = kArcsDoc;
        const std::string mark = "@ON_SPHERE@";
        return text.replace(text.find(mark), mark.size(), onUnitSphereText());
    }();
    return doc.c_str();
}

const char* const kSectionDoc = R"(A cross-section of a polytope, made by slice().

vertices: float32 (V, 3), in the hyperplane's own coordinates; edges: int64
(E, 2), the smaller vertex number first, in ascending order; faces: a list of
int64 arrays, counter-clockwise seen from outside (empty where the polytope is
not convex, or the section has no face); convex: whether the polytope is.)";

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
    py::class_<PySection>(m, "Section", kSectionDoc)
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
          py::arg("offset"), py::arg("cells") = py::none(), kSliceDoc);
}

} // namespace hmpy
