// The polytope the window shows, as it is made or read once at the start: its vertices centred
// and scaled to circumradius 1, its edges and faces, and its sections by the hyperplanes q = h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "figure_input/point_set.h"
#include "polytope/faces.h"
#include "polytope/section.h"

struct ShownPolytope {
    std::string name; // as the trace and the status line give it
    // Centred on their mean, the farthest at distance 1: every polytope is shown at the same
    // size, and a uniform one's vertices lie on the unit 3-sphere, as the stereographic
    // projection takes them.
    std::vector<Point4> vertices;
    std::vector<std::uint32_t> faceVertices; // face f: faceBegin(f) up to faceEnds[f]
    std::vector<std::size_t> faceEnds;
    std::vector<Edge> edges;   // ascending
    std::size_t cellCount = 0; // 0 where the cells are not known

    std::size_t faceCount() const { return faceEnds.size(); }
    std::size_t faceBegin(std::size_t f) const { return f == 0 ? 0 : faceEnds[f - 1]; }
    FaceList faceList() const {
        return FaceList{faceVertices.data(), faceEnds.data(), faceEnds.size()};
    }
};

// The figure of an OFF file as shown: false with `problem` set ("the polytope has no faces")
// when it cannot be shown.
bool shownFromPointSet(const PointSet& set, const std::string& name, ShownPolytope& shown,
                       std::string& problem);

// The centre and scale of shownFromPointSet: the mean of the points, and the distance of the
// farthest from it (0 for a single point repeated).
void centreAndRadius(const Point4* points, std::size_t count, double centre[4], double& radius);

// The counts of a section, which the trace gives.
struct SectionCounts {
    std::size_t vertices = 0, edges = 0, faces = 0;
};

// The sections of one shown polytope, turned any way, by the hyperplanes q = h of the window's
// own frame: in its 3-D coordinates x, y, z (the hyperplane's point (x, y, z, h)).
class PolytopeCutter {
  public:
    explicit PolytopeCutter(const ShownPolytope& shown);
    // `turned` holds the shown polytope's vertices turned, in their order.
    void cut(const std::vector<Point4>& turned, float h, Section& section);
    bool convex() const { return slicer_.convex(); }

  private:
    PolytopeSlicer slicer_;
};
