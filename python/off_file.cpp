// read_off, polytope and write_off: a 4-D polytope read with hypermeridian-affine's own OFF reader
// (its refusal as OffError with the program's message) or made from its diagram as --polytope
// makes it, handed over as its arrays (the package's Polytope holds them), and written as the
// program writes its OFF.
#include <pybind11/numpy.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "common/escape.h"
#include "figure_input/off_reader.h"
#include "figure_input/off_writer.h"
#include "figure_input/polytope_figure.h"
#include "python/arrays.h"
#include "python/bindings.h"
#include "python/errors.h"
#include "python/faces.h"

namespace hmpy {

namespace {

// Lists of numbers (faces' vertex numbers, cells' face numbers) as a list of int64 arrays.
py::list numberLists(const std::vector<std::uint32_t>& numbers,
                     const std::vector<std::size_t>& ends) {
    py::list lists;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        py::array_t<std::int64_t> list(static_cast<py::ssize_t>(ends[i] - begin));
        std::copy(numbers.begin() + static_cast<std::ptrdiff_t>(begin),
                  numbers.begin() + static_cast<std::ptrdiff_t>(ends[i]), list.mutable_data());
        lists.append(list);
    }
    return lists;
}

// (vertices (V, 4) float32, edges (E, 2) int64, faces, cells): a figure's polytope whole.
py::tuple polytopeArrays(const PointSet& set) {
    py::array_t<float> vertices = newPoints(static_cast<py::ssize_t>(set.points.size()), 4);
    std::copy(set.points.begin(), set.points.end(),
              reinterpret_cast<Point4*>(vertices.mutable_data()));
    const auto edges = faceEdges(set);
    py::array_t<std::int64_t> edgeArray({static_cast<py::ssize_t>(edges.size()), py::ssize_t{2}});
    std::int64_t* at = edgeArray.mutable_data();
    for (const auto& e : edges) {
        *at++ = e.first;
        *at++ = e.second;
    }
    return py::make_tuple(vertices, edgeArray, numberLists(set.faceVertices, set.faceEnds),
                          numberLists(set.cellFaces, set.cellEnds));
}

py::tuple readOffPolytope(const py::object& path) {
    const FilePath file = filePath(path, "OFF file");
    const std::string& name = file.name;
    PointSet set;
    PointsResult result;
    // A FIFO's writer waited for as the program waits for it, again after a signal that cut the
    // wait short and raised nothing; a Ctrl-C there, or during the read, is the caller's.
    do {
        {
            py::gil_scoped_release released;
            result = readOffFile(name.c_str(), set, FifoReading::WaitingForWriterUntilASignal);
            if (result.outcome == PointsOutcome::Complete) {
                completeFigure(set); // no cells where the faces bound no convex polytope
            }
        }
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
    } while (result.outcome == PointsOutcome::NotOpened && result.error == EINTR);
    // A file that does not open is the OSError of its errno, as for any file Python opens
    // (FileNotFoundError, PermissionError, IsADirectoryError...), as read_collection says it.
    if (result.outcome == PointsOutcome::NotOpened) {
        raiseNotOpened(result.error, file.fspath);
    }
    if (result.outcome != PointsOutcome::Complete) {
        // The program's own message, as it writes it after its name.
        raiseOffError(pointsProblemMessage(name, result, "the OFF file"), file.fspath,
                      result.outcome == PointsOutcome::BadLine ? result.line : 0, result.error);
    }
    return polytopeArrays(set);
}

py::tuple madePolytope(const std::string& diagram) {
    PointSet set;
    std::string problem;
    {
        py::gil_scoped_release released;
        problem = makeFigure(diagram, set);
    }
    if (!problem.empty()) {
        raiseValueError("'" + escapedText(diagram.data(), diagram.size()) + "': " + problem);
    }
    return polytopeArrays(set);
}

// The OFF text of vertices, faces and (not None) cells, as bytes.
py::bytes offText(const py::handle& vertices, const py::handle& faces, const py::handle& cells) {
    const PointArray in = pointRows(vertices, "vertices");
    PointSet set = polytopeFigure(in, facesOf(faces, in.count));
    // As the program writes them after the identity map, which makes -0 a 0 and keeps the rest.
    std::vector<float> values(in.values(), in.values() + 4 * in.count);
    for (float& x : values) {
        x += 0.0f;
    }
    const bool withCells = !cells.is_none();
    if (withCells) {
        // The cells' face numbers checked as faces' vertex numbers are: read as faces of faces.
        PyFaces c = facesOf(cells, static_cast<py::ssize_t>(set.faceCount()));
        set.cellFaces = std::move(c.vertices);
        set.cellEnds = std::move(c.ends);
    }
    std::string text;
    {
        py::gil_scoped_release released;
        appendOffText(set, values.data(), 4, faceEdges(set).size(), withCells, text);
    }
    return py::bytes(text);
}

const char* const kReadOffDoc = R"(_read_off(path) -> tuple

The arrays of read_off()'s Polytope: the 4-D polytope of an OFF file (a str,
bytes or os.PathLike path) read with hypermeridian-affine's own OFF reader, as
--off reads it, its cells found from its faces where they bound a convex
polytope; a FIFO's writer waited for, as the program waits for it. Raises
OSError where the file does not open, as open() does (FileNotFoundError...),
OffError with the program's message for a file it would refuse, and ValueError
for a name holding a NUL byte.)";

const char* const kPolytopeDoc = R"(_polytope(diagram) -> tuple

The arrays of polytope()'s Polytope, made as --polytope makes it. Raises
ValueError saying what is wrong with the diagram and where.)";

const char* const kOffTextDoc = R"(_off_text(vertices, faces, cells) -> bytes

The 4OFF text write_off() writes, as --format off writes it (with cells not
None, as --cells writes them).)";

} // namespace

void registerOffFile(py::module_& m) {
    m.def("_read_off", &readOffPolytope, py::arg("path"), kReadOffDoc);
    m.def("_polytope", &madePolytope, py::arg("diagram"), kPolytopeDoc);
    m.def("_off_text", &offText, py::arg("vertices"), py::arg("faces"), py::arg("cells"),
          kOffTextDoc);
}

} // namespace hmpy
