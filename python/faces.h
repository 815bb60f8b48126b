// A polytope's faces as Python gives them (a sequence of sequences of vertex numbers), in the
// polytope library's arrays, for the functions of polytopes and of solids, and the figure they
// make with their vertices.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "figure_input/point_set.h"
#include "polytope/faces.h"
#include "python/arrays.h"

namespace hmpy {

namespace py = pybind11;

struct PyFaces {
    std::vector<std::uint32_t> vertices;
    std::vector<std::size_t> ends;

    FaceList list() const { return {vertices.data(), ends.data(), ends.size()}; }
};

// Each number checked against the vertex count, each face of at least three; ValueError naming
// the first that is not (faces[f][k]).
PyFaces facesOf(const py::handle& faces, py::ssize_t vertexCount);

// The polytope figure of vertex rows and their faces, as the OFF reader hands one on: its
// vertices one group, no cells.
PointSet polytopeFigure(const PointArray& vertices, PyFaces faces);

} // namespace hmpy
