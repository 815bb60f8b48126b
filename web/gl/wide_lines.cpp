// Wide lines as GL rasterises them without antialiasing: a run of `width` pixels across the
// minor axis at every step along the major one, which is the parallelogram below.
#include "web/gl/wide_lines.h"

#include <cmath>

namespace webgl {

int rasterLineWidth(double requested) {
    const double rounded = std::floor(requested + 0.5);
    return rounded < 1 ? 1 : static_cast<int>(rounded);
}

bool clipToNearPlane(ClipPoint& a, ClipPoint& b, double& ta, double& tb) {
    ta = 0;
    tb = 1;
    const double da = a.z + a.w, db = b.z + b.w; // >= 0 in front of the near plane
    if (da < 0 && db < 0) {
        return false;
    }
    if (da >= 0 && db >= 0) {
        return true;
    }
    const double t = da / (da - db);
    const ClipPoint cut{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                        a.w + t * (b.w - a.w)};
    if (da < 0) {
        a = cut;
        ta = t;
    } else {
        b = cut;
        tb = t;
    }
    // A segment that only touches the plane from behind leaves nothing that can be divided by w.
    return a.w > 0 && b.w > 0;
}

std::array<ClipPoint, 4> wideLineCorners(const ClipPoint& a, const ClipPoint& b, int width,
                                         const Viewport& viewport) {
    // The direction in window pixels decides the major axis.
    const double dx = (b.x / b.w - a.x / a.w) * viewport.width;
    const double dy = (b.y / b.w - a.y / a.w) * viewport.height;
    // Half the width in normalised device units (2 units span the viewport).
    double shiftX = 0, shiftY = 0;
    if (std::fabs(dx) >= std::fabs(dy)) {
        shiftY = static_cast<double>(width) / viewport.height;
    } else {
        shiftX = static_cast<double>(width) / viewport.width;
    }
    // A shift in device units is a shift of w times as much in clip units.
    const auto shifted = [&](const ClipPoint& p, double sign) {
        return ClipPoint{p.x + sign * shiftX * p.w, p.y + sign * shiftY * p.w, p.z, p.w};
    };
    return {shifted(a, -1), shifted(a, 1), shifted(b, -1), shifted(b, 1)};
}

} // namespace webgl
