// read_off: a 4-D polytope read with hypermeridian-affine's own OFF reader, its vertices and
// faces as arrays, and its refusal as OffError with the program's message.
#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "figure_input/off_reader.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/errors.h"

namespace hmpy {

namespace {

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
        raiseOffError(pointsProblemMessage(name, result, "the OFF file"), fspath,
                      result.outcome == PointsOutcome::BadLine ? result.line : 0, result.error);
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

const char* const kReadOffDoc = R"(read_off(path) -> tuple[numpy.ndarray, list[numpy.ndarray]]

Reads a 4-D polytope from an OFF file (a str, bytes or os.PathLike path) with
hypermeridian-affine's own OFF reader, as --off reads it (the headers 4OFF,
nOFF 4 and their C, N, 4 and n prefixes; see the program's manual page): its
vertices as a float32 array of shape (V, 4) and its faces as a list of int64
arrays of vertex numbers, in the file's order.

Raises OffError with the program's message for a file it would refuse, and
ValueError for a name holding a NUL byte.)";

} // namespace

void registerOffFile(py::module_& m) {
    m.def("read_off", &readOffPolytope, py::arg("path"), kReadOffDoc);
}

} // namespace hmpy
