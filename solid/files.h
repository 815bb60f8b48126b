// The files of solids: binary STL for printers, binary glTF 2.0 (GLB) for Blender and the web.
// Both hold the vertices' floats as they are, in the figure's units (glTF reads them as metres).
#pragma once

#include <string>
#include <vector>

#include "solid/solid.h"

// Binary STL: an 80-byte header (not starting with "solid", which would read as text), the
// triangle count, then each triangle's unit normal (from its corners, in double, rounded) and
// corners, little-endian, of every part in turn.
std::string stlFile(const std::vector<SolidPart>& parts);

// GLB: one scene of a node per part that has triangles, named as the part, each with a mesh of
// one indexed triangle primitive (positions with their exact bounds, 32-bit indices) over one
// binary buffer.
std::string glbFile(const std::vector<SolidPart>& parts);

// A solid's file, made only once the parts are checked: `empty` when they have no triangle,
// else partsFault's fault (and its part), else the bytes of STL (`stl`) or GLB.
struct CheckedSolidFile {
    bool empty = false;
    MeshFault fault = MeshFault::None;
    std::string part;
    std::string bytes;
};
CheckedSolidFile checkedSolidFile(const std::vector<SolidPart>& parts, bool stl);
