// Solids for printers and Blender from Python: a projected figure or a Section as the bytes of an
// STL or GLB file, made by the same functions (solid/) as hypermeridian-affine's --format stl
// and glb, so that the same figure gives the same bytes. export() in hypermeridian/__init__.py
// writes them.
#include <pybind11/numpy.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "polytope/faces.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/faces.h"
#include "solid/files.h"
#include "solid/solid.h"

namespace hmpy {

namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Points of 3-space: any array-like of real numbers of shape (..., 3), each finite in float32.
struct Points3 {
    // Flat, in row-major order of the leading axes; shape keeps the whole shape with its final 3.
    // An array of shape (2, 5, 3) gives 10 points and a shape of three entries.
    std::vector<Point3> points;
    Shape shape;
};

Points3 points3Of(const py::handle& figure) {
    using Floats = py::array_t<float, py::array::c_style | py::array::forcecast>;
    // Converts to contiguous float32, copying where needed, so that data() can be read as plain
    // triples. A double too large for float32 becomes inf here and is caught by the finiteness
    // test below.
    const Floats a = Floats::ensure(figure);
    if (!a) {
        PyErr_Clear();
        raiseValueError("figure is not an array of numbers");
    }
    Points3 result;
    result.shape.assign(a.shape(), a.shape() + a.ndim());
    // The ndim test must stay first, because a bare number has no last axis to ask for.
    if (a.ndim() == 0 || a.shape(a.ndim() - 1) != 3) {
        raiseValueError("figure has shape " + shapeText(result.shape) +
                        ": projected points have shape (..., 3)");
    }
    const float* v = a.data();
    // Exact, since the last axis is 3. A shape such as (0, 3) is accepted and gives no points.
    const py::ssize_t count = a.size() / 3;
    for (py::ssize_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[3 * i]) || !std::isfinite(v[3 * i + 1]) ||
            !std::isfinite(v[3 * i + 2])) {
            // The index leaves out the last axis: in shape (2, 5, 3), flat point 7 is entry 2 of
            // row 1.
            raiseValueError("figure" + indexText(result.shape, result.shape.size() - 1, i) +
                            " is not a point of finite float32 numbers");
        }
        Point3 p;
        p.set(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        result.points.push_back(p);
    }
    return result;
}

// The sizes, checked as the command line checks --tube, --ball and --sides.
SolidStyle styleOf(const py::object& tube, const py::object& ball, const py::handle& sidesGiven) {
    SolidStyle style;
    // Stays 0 when no tube is given, which figureSolid reads as a missing radius; a Section may do
    // without one.
    float t = 0;
    if (!tube.is_none()) {
        t = finiteFloat(tube.cast<double>(), "tube");
        // Tested after rounding to float, so a positive double too small for float32 is refused as
        // well.
        if (!(t > 0)) {
            raiseValueError("tube is " + floatText(t) + ": a tube's radius must be more than 0");
        }
    }
    // The default follows the tube's radius, and is 0 without a tube. The comparison below applies
    // just to a ball the caller gave.
    float b = static_cast<float>(kBallPerTube * t);
    if (!ball.is_none()) {
        if (tube.is_none()) {
            raiseValueError("ball is given without tube: the balls go with the tubes");
        }
        b = finiteFloat(ball.cast<double>(), "ball");
        // Strict and made on the floats: a ball equal to the tube, or equal once rounded, is
        // refused.
        if (!(b > t)) {
            raiseValueError("ball is " + floatText(b) + ": it must be more than the tube's " +
                            "radius " + floatText(t));
        }
    }
    long long sides = 0;
    bool fits = true;
    // wholeNumber fills in sides and fits, so it has to run before they are read; the range counts
    // only for a whole number that fits.
    if (!wholeNumber(sidesGiven, sides, fits) || !fits || sides < 3 || sides > kMostSides) {
        raiseValueError("sides is " + py::repr(sidesGiven).cast<std::string>() + ": from 3 to " +
                        std::to_string(kMostSides));
    }
    style.tube = t;
    style.ball = b;
    style.sides = static_cast<int>(sides);
    return style;
}

// A Section's parts: its shell, or its frame.
std::vector<SolidPart> sectionSolid(const py::handle& section, bool edgesOnly,
                                    const SolidStyle& style) {
    const Points3 vertices = points3Of(section.attr("vertices"));
    const auto edgeArray = section.attr("edges").cast<py::array_t<std::int64_t>>();
    std::vector<Pair> edges;
    for (py::ssize_t e = 0; e < edgeArray.shape(0); ++e) {
        edges.emplace_back(static_cast<std::uint32_t>(edgeArray.at(e, 0)),
                           static_cast<std::uint32_t>(edgeArray.at(e, 1)));
    }
    // Faces may differ in their number of corners, so each gets its own vector instead of a row in
    // one array.
    std::vector<std::vector<std::uint32_t>> faces;
    for (const py::handle face : section.attr("faces")) {
        const auto corners =
            py::reinterpret_borrow<py::object>(face).cast<py::array_t<std::int64_t>>();
        faces.emplace_back(corners.data(), corners.data() + corners.size());
    }
    std::vector<SolidPart> parts;
    bool made;
    {
        // The vertices, edges and faces are C++ copies by now, so the work can run without the
        // GIL. Nothing in this block may touch a Python object, and the block ends before the
        // error below is raised, which needs the GIL again.
        py::gil_scoped_release released;
        made = sectionParts(vertices.points.data(), vertices.points.size(), edges.data(),
                            edges.size(), faces, edgesOnly, style, parts);
    }
    // styleOf lets the tube be left out, so a Section that needs one is found out here, from the
    // result of sectionParts.
    if (!made) {
        raiseValueError("the section has no inside, so its edges are tubes: give their radius, "
                        "tube=R");
    }
    return parts;
}

// A projected figure's parts: tubes on the faces' edges, or along each polyline of the
// second-last axis, and balls at the points.
std::vector<SolidPart> figureSolid(const py::handle& figure, const py::object& faces,
                                   const SolidStyle& style) {
    const Points3 in = points3Of(figure);
    if (!(style.tube > 0)) {
        raiseValueError("the figure's edges are tubes: give their radius, tube=R");
    }
    std::vector<Pair> edges;
    if (!faces.is_none()) {
        // The shape counts the final 3, so two axes mean a plain list of vertices, which the
        // faces' indices refer to.
        if (in.shape.size() != 2) {
            raiseValueError("figure has shape " + shapeText(in.shape) +
                            ": a polytope's vertices have shape (V, 3)");
        }
        const PyFaces f = facesOf(faces, static_cast<py::ssize_t>(in.points.size()));
        edges = polytopeEdges(f.list());
    } else if (in.shape.size() > 1) {
        // The length of one polyline. Shape (2, 3, 3) has run = 3 and joins 0-1, 1-2, 3-4 and 4-5;
        // i = 2 is skipped because (2 + 1) % 3 is 0, which keeps the two lines apart. A single
        // point of shape (3,) gets no edges.
        const std::size_t run = static_cast<std::size_t>(in.shape[in.shape.size() - 2]);
        // Written as i + 1 < size because size - 1 would wrap around for an empty figure. It also
        // keeps a run of 0 from reaching the remainder, as there are no points then.
        for (std::size_t i = 0; i + 1 < in.points.size(); ++i) {
            if ((i + 1) % run != 0) {
                edges.emplace_back(static_cast<std::uint32_t>(i),
                                   static_cast<std::uint32_t>(i + 1));
            }
        }
    }
    // Held to the end of the function: frameParts reads C++ data alone, and its result is built
    // before the GIL is taken back.
    py::gil_scoped_release released;
    return frameParts(in.points.data(), in.points.size(), edges.data(), edges.size(), style);
}

py::bytes solidFile(const py::handle& figure, const std::string& format, const py::object& faces,
                    const py::object& tube, const py::object& ball, const py::object& sides,
                    bool edgesOnly) {
    if (format != "stl" && format != "glb") {
        raiseValueError("format '" + format + "' is not stl or glb");
    }
    const SolidStyle style = styleOf(tube, ball, sides);
    const bool section =
        py::isinstance(figure, py::module_::import("hypermeridian._core").attr("Section"));
    // This check and the next refuse options that would otherwise be dropped silently: figureSolid
    // takes no edgesOnly and sectionSolid takes no faces.
    if (edgesOnly && !section) {
        raiseValueError("edges=True is for a Section (its edges as tubes in place of its shell)");
    }
    if (section && !faces.is_none()) {
        raiseValueError("faces are a polytope's, not a Section's (which has its own)");
    }
    const std::vector<SolidPart> parts =
        section ? sectionSolid(figure, edgesOnly, style) : figureSolid(figure, faces, style);
    // Declared outside the block so that the result outlives it and the errors below are raised
    // with the GIL held.
    CheckedSolidFile file;
    {
        py::gil_scoped_release released;
        file = checkedSolidFile(parts, format == "stl");
    }
    // A figure without points passes the earlier checks, so an empty result is turned down here,
    // before the mesh's fault is looked at.
    if (file.empty) {
        raiseValueError("there is nothing to make a solid of; nothing written");
    }
    // With a fault the bytes are dropped, and the caller gets an error naming the fault and its
    // part.
    if (file.fault != MeshFault::None) {
        raiseValueError(faultText(file.fault, file.part));
    }
    return py::bytes(file.bytes);
}

const char* const kSolidFileDoc =
    R"(_solid_file(figure, format, faces, tube, ball, sides, edges) -> bytes

The bytes export() writes: see export.)";

} // namespace

void registerSolids(py::module_& m) {
    // pybind11 pairs these names with solidFile's parameters by position, so both orders must
    // match; edges is its edgesOnly. None has a default, so a caller passes None for faces, tube
    // or ball to leave them out.
    m.def("_solid_file", &solidFile, py::arg("figure"), py::arg("format"), py::arg("faces"),
          py::arg("tube"), py::arg("ball"), py::arg("sides"), py::arg("edges"), kSolidFileDoc);
}

} // namespace hmpy
