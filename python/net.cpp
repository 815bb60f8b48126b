// net_faces: the folding net's faces (the net, the cube, the face) folded by an angle, placed as
// the net window places them.
#include <pybind11/numpy.h>

#include <string>
#include <vector>

#include "figures/net_faces.h"
#include "python/arrays.h"
#include "python/bindings.h"

namespace hmpy {

namespace {

py::array_t<double> netFaces(double angle, const std::string& figure, bool inset) {
    // Left unset here: each branch below either assigns it or raises.
    FoldFigure which;
    if (figure == "net") {
        which = FoldFigure::Net;
    } else if (figure == "cube") {
        which = FoldFigure::Cube;
    } else if (figure == "face") {
        which = FoldFigure::Face;
    } else {
        // The names are matched exactly, so 'Net' is refused as well.
        raiseValueError("figure must be 'net', 'cube' or 'face', not '" + figure + "'");
    }
    // The figure's name has been checked by now, so a call with both arguments wrong reports the
    // name.
    const FoldedFaces faces = foldedFaces(which, finiteFloat(angle, "angle"));
    // The array starts uninitialised; the loops below write each of its count * 4 * 3 numbers, 576
    // for the net's 48 faces.
    py::array_t<double> result(std::vector<py::ssize_t>{faces.count, 4, 3});
    // The pointer moves straight through the memory, so the nesting of the loops (face, corner,
    // axis) must keep the order of the array's dimensions.
    double* out = result.mutable_data();
    // The reference avoids a copy; it stays valid because faces lives to the end of the function.
    const auto& corners = inset ? faces.fill : faces.outline;
    // The loop stops at faces.count, the same number that sized the array.
    for (int f = 0; f < faces.count; ++f) {
        for (int c = 0; c < 4; ++c) {
            for (int axis = 0; axis < 3; ++axis) {
                *out++ = corners[f][c][axis];
            }
        }
    }
    return result;
}

const char* const kNetFacesDoc = R"(net_faces(angle, figure='net', inset=False) -> numpy.ndarray

The folding net's faces folded by angle degrees (rounded to float32; 180 flat,
90 closed, 0 folded onto the first face): a float64 array of shape (F, 4, 3),
one quad of four corners (x, y, z) per face, in the order the net window draws
them. figure is 'net' (eight cubes, F = 48), 'cube' (F = 6) or 'face' (F = 1).

Each corner is placed in double through the matrices the window hands to GL:
its translations, scalings and rotations (as glRotate defines them),
multiplied in the window's order. By default the corners are each face's
outline, the whole unit square (0, 0, 0), (1, 0, 0), (1, 0, 1), (0, 0, 1) of
its own plane y = 0; inset=True gives the filled quad the window draws inside
it, inset by the float32 0.02 on every side.

Raises ValueError for another figure and for an angle that is not finite.)";

} // namespace

void registerNet(py::module_& m) {
    m.def("net_faces", &netFaces, py::arg("angle"), py::arg("figure") = "net",
          py::arg("inset") = false, kNetFacesDoc);
}

} // namespace hmpy
