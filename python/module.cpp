// The hypermeridian module for Python: the affine toolkit, the viewer's samples and projections,
// polytopes and the folding net's faces over NumPy arrays. Every number comes from the subsystem
// libraries the programs use (the loader, composeCollection, the PointMap kernel, projectAlong,
// HypermeridianSampler, the polytope functions, the net's hinges), so a notebook gets the
// programs' bits; the files of python/ only convert arrays, check them and turn the programs'
// outcomes into exceptions, an area a file (python/bindings.h lists them).
#include <pybind11/pybind11.h>

#include "python/bindings.h"

PYBIND11_MODULE(_core, m) {
    // Each docstring opens with its own signature in Python's terms; pybind11's would show the
    // C++ types (a "handle" for any array-like).
    pybind11::options options;
    options.disable_function_signatures();

    m.doc() = "The compiled part of the hypermeridian package: see help(hypermeridian).";
    m.attr("__version__") = HM_VERSION;

    hmpy::registerErrors(m);
    hmpy::registerEntry(m);
    hmpy::registerCollection(m);
    hmpy::registerCollectionFile(m);
    hmpy::registerProjections(m);
    hmpy::registerOffFile(m);
    hmpy::registerPolytopes(m);
    hmpy::registerSolids(m);
    hmpy::registerNet(m);
}
