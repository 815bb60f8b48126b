// A polytope's faces as Python gives them (a sequence of sequences of vertex numbers), in the
// polytope library's arrays, for the functions of polytopes and of solids.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "polytope/faces.h"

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

} // namespace hmpy
