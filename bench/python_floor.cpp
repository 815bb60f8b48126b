// The floor that the Python module's map is measured against (bench/python_map.py): the same
// composition and PointMap kernel behind the plainest pybind11 call there is, its points taken by
// pybind11's own array_t conversion, nothing checked, the result a new (N, 4) array.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "affine/figure.h"
#include "affine/loader.h"
#include "affine/point_map.h"
#include "common/trace.h"

namespace py = pybind11;

namespace {

struct FloorCollection {
    AffineCollection collection;
    Point4 vector;
};

FloorCollection load(const std::string& path) {
    // The loader's console lines would land in the measurement's own output.
    std::FILE* quiet = std::fopen("/dev/null", "w");
    std::FILE* previous = traceStream;
    traceStream = quiet;
    FloorCollection c;
    const LoadResult result = readAffineFile(path.c_str(), c.collection, c.vector);
    traceStream = previous;
    std::fclose(quiet);
    if (result.outcome != LoadOutcome::Complete) {
        throw std::runtime_error("the floor cannot read " + path);
    }
    return c;
}

py::array_t<float> map(const FloorCollection& c,
                       const py::array_t<float, py::array::c_style | py::array::forcecast>& points,
                       float step) {
    const PointMap kernel(composeCollection(c.collection, step).total);
    py::array_t<float> out(std::vector<py::ssize_t>{points.shape(0), 4});
    kernel.mapPoints(reinterpret_cast<const Point4*>(points.data()),
                     reinterpret_cast<Point4*>(out.mutable_data()),
                     static_cast<int>(points.shape(0)));
    return out;
}

} // namespace

PYBIND11_MODULE(python_floor, m) {
    py::class_<FloorCollection>(m, "Collection");
    m.def("load", &load);
    m.def("map", &map);
}
