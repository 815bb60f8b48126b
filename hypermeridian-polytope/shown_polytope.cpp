// The shown polytope: read once, centred and scaled in double, rounded to float once; its
// sections come from the polytope library's slicer, in the frame of the hyperplane q = h.
#include "hypermeridian-polytope/shown_polytope.h"

#include <cmath>

void centreAndRadius(const Point4* points, std::size_t count, double centre[4], double& radius) {
    for (int k = 0; k < 4; ++k) {
        centre[k] = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        centre[0] += points[i].x;
        centre[1] += points[i].y;
        centre[2] += points[i].z;
        centre[3] += points[i].q;
    }
    for (int k = 0; k < 4; ++k) {
        centre[k] /= static_cast<double>(count);
    }
    radius = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double d[4] = {points[i].x - centre[0], points[i].y - centre[1],
                             points[i].z - centre[2], points[i].q - centre[3]};
        radius =
            std::fmax(radius, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3]));
    }
}

bool shownFromPointSet(const PointSet& set, const std::string& name, ShownPolytope& shown,
                       std::string& problem) {
    if (set.faceCount() == 0) {
        problem = "the polytope has no faces";
        return false;
    }
    double centre[4], radius = 0;
    centreAndRadius(set.points.data(), set.points.size(), centre, radius);
    if (!(radius > 0) || !std::isfinite(radius)) {
        problem = radius > 0 ? "the polytope is too large to show" : "the polytope has no size";
        return false;
    }
    shown = ShownPolytope();
    shown.name = name;
    shown.vertices.reserve(set.points.size());
    for (const Point4& p : set.points) {
        Point4 v;
        v.set(static_cast<float>((p.x - centre[0]) / radius),
              static_cast<float>((p.y - centre[1]) / radius),
              static_cast<float>((p.z - centre[2]) / radius),
              static_cast<float>((p.q - centre[3]) / radius));
        shown.vertices.push_back(v);
    }
    shown.faceVertices = set.faceVertices;
    shown.faceEnds = set.faceEnds;
    shown.edges = polytopeEdges(shown.faceList());
    return true;
}

PolytopeCutter::PolytopeCutter(const ShownPolytope& shown)
    : slicer_(shown.vertices.data(), shown.vertices.size(), shown.faceList()) {}

void PolytopeCutter::cut(const std::vector<Point4>& turned, float h, Section& section) {
    const double normal[4] = {0, 0, 0, 1};
    slicer_.slice(turned.data(), sectionFrame(normal, h), section);
}
