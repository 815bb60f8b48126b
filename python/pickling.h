// Pickling on every protocol for the module's classes that pickle their state (py::pickle).
#pragma once

#include <pybind11/pybind11.h>

namespace hmpy {

namespace py = pybind11;

// A __reduce__ that gives, for every protocol, what protocol 2 and later make of a class with
// __getstate__ and __setstate__: copyreg.__newobj__, the class, and the state, which
// __setstate__ makes the object from again. Without it protocols 0 and 1 go to
// copyreg._reduce_ex, which builds the object from pybind11's base class, and the interpreter
// aborts.
template <class T> void picklesOnEveryProtocol(py::class_<T>& cls) {
    cls.def("__reduce__", [](const py::object& self) {
        return py::make_tuple(py::module_::import("copyreg").attr("__newobj__"),
                              py::make_tuple(py::type::of(self)), self.attr("__getstate__")());
    });
}

} // namespace hmpy
