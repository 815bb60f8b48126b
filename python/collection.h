// An affine collection for Python (hypermeridian.Collection): read from a file or built in code,
// written back as the file the loader reads, composed at a step and mapping arrays of points.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "common/affine_collection.h"
#include "common/geometry.h"

namespace hmpy {

namespace py = pybind11;

struct Collection {
    AffineCollection collection;
    Point4 vector;
    py::object path = py::none();
    std::string console;
};

} // namespace hmpy
