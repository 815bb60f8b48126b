// A collection's entry for Python (hypermeridian.Entry): built in code as the loader would store
// it from a file, compared by its bits, and its angle read back as a file's degrees.
#pragma once

#include <pybind11/pybind11.h>

#include <array>

#include "common/affine_collection.h"

namespace hmpy {

namespace py = pybind11;

// An entry as the loader would store it from a file, or ValueError: types 1, 2, 4 and 5 take
// five numbers (p5 = p6 = 1 are stored after them), 3 and 6 take seven with p0 the angle in
// radians as stored (or in degrees, converted as the loader converts the file's), type 0 is an
// empty slot (what the loader keeps for a type it does not know).
AffineEntry makeEntry(int type, const py::handle& parameters, bool degrees);
// An entry from its pickled state (type, parameters), checked as makeEntry checks one.
AffineEntry entryFromState(const py::handle& state);

// The seven stored parameters p0..p6: for Python, and as the packed floats whose bytes
// equality and hashing look at.
py::tuple entryParameters(const AffineEntry& e);
std::array<float, 7> storedParameters(const AffineEntry& e);

bool sameBits(float a, float b);
bool sameEntry(const AffineEntry& a, const AffineEntry& b);
bool isRotation(int type);

// The float degrees the loader turns into `radians` (degreesToRadians, as it converts a file's
// angle), if there are any.
bool degreesFor(float radians, float& degrees);

} // namespace hmpy
