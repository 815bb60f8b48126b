// The module's areas, each adding its names to hypermeridian._core (python/module.cpp calls them
// in this order): a new area is a file of its own with its function here.
#pragma once

#include <pybind11/pybind11.h>

namespace hmpy {

namespace py = pybind11;

// CollectionError, OffError, CollectionWarning (python/errors.cpp).
void registerErrors(py::module_& m);
// Entry (python/entry.cpp).
void registerEntry(py::module_& m);
// Collection, its matrix and map (python/collection.cpp).
void registerCollection(py::module_& m);
// read_collection (python/collection_file.cpp).
void registerCollectionFile(py::module_& m);
// hypermeridian_points, project, perspective, stereographic (python/projections.cpp).
void registerProjections(py::module_& m);
// _read_off, _polytope, _off_text: read_off, polytope and write_off's (python/off_file.cpp).
void registerOffFile(py::module_& m);
// unit_sphere, arcs, Section, slice (python/polytopes.cpp).
void registerPolytopes(py::module_& m);
// _solid_file, the bytes of export()'s STL and GLB files (python/solids.cpp).
void registerSolids(py::module_& m);
// net_faces (python/net.cpp).
void registerNet(py::module_& m);

} // namespace hmpy
