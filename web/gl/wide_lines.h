// Lines wider than a pixel, which WebGL does not draw (its widths end at 1): GL's aliased wide
// line is a parallelogram, the segment shifted by half the width each way along the minor axis
// of its direction in the window, and that is what the browser draws, as two triangles.
#pragma once

#include <array>

namespace webgl {

struct ClipPoint {
    double x, y, z, w;
};

struct Viewport {
    int x, y, width, height;
};

// GL rounds an aliased line's width to a whole number of pixels, at least one.
int rasterLineWidth(double requested);

// The part of segment a-b in front of the near plane (z >= -w), which is what GL keeps of a line
// before it meets the window. On return a and b are the ends of that part and ta, tb their
// places along the original segment (0 at a, 1 at b), for the colours; false if none is left.
bool clipToNearPlane(ClipPoint& a, ClipPoint& b, double& ta, double& tb);

// The four corners, in clip coordinates, of the parallelogram of a segment `width` pixels wide
// whose ends lie in front of the near plane: a shifted down (or left), a shifted up (or right),
// then the same for b. The shift runs along the window's y axis for a line that runs more along
// x than along y, along x otherwise.
std::array<ClipPoint, 4> wideLineCorners(const ClipPoint& a, const ClipPoint& b, int width,
                                         const Viewport& viewport);

} // namespace webgl
