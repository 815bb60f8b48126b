// The polytope the window shows, as it is made or read once at the start: the polytope record
// (its vertices centred and scaled to circumradius 1, edges, faces and, where known, cells) and
// its sections by the hyperplanes q = h of the window's turned frame.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "figure_input/point_set.h"
#include "hypermeridian-polytope/rotation.h"
#include "polytope/polytope.h"
#include "polytope/section.h"

struct ShownPolytope {
    std::string name; // as the trace and the status line give it
    // Centred on the origin, the farthest vertex at distance 1: every polytope is shown at the
    // same size, and a uniform one's vertices lie on the unit 3-sphere, as the stereographic
    // projection takes them.
    Polytope polytope;
};

// A polytope made from its name or diagram (polytope/diagram.h), whole with its cells, shown
// under the name as given; false with `problem` set (what is wrong, and where) when none is.
bool shownByName(const std::string& text, ShownPolytope& shown, std::string& problem);

// The figure of an OFF file as shown: its vertices centred on their mean and scaled so the
// farthest is at distance 1, its faces, and its cells where they are found from them (those of
// a convex polytope: polytope/cells.h); false with `problem` set ("the polytope has no faces")
// when it cannot be shown.
bool shownFromPointSet(const PointSet& set, const std::string& name, ShownPolytope& shown,
                       std::string& problem);

// The polytope of the command line or the page, ready to show, or the message saying why not
// (without the program's name): "x3q: 'q' at character 2 is not a node ...",
// "a.off:4: expected 4 numbers, found 3". Exactly one of `name` (a name or a diagram) and
// `offFile` (the file's name, "-" for standard input) is given; `file`, when not null, is the
// OFF file already open under that name (the page's, read from memory).
std::string openPolytope(const std::string& name, const std::string& offFile, std::FILE* file,
                         ShownPolytope& shown);

// The centre and scale of shownFromPointSet: the mean of the points, and the distance of the
// farthest from it (0 for a single point repeated).
void centreAndRadius(const Point4* points, std::size_t count, double centre[4], double& radius);

// The counts of a section, which the trace gives.
struct SectionCounts {
    std::size_t vertices = 0, edges = 0, faces = 0;
};

// The sections of one shown polytope, turned by any rotation, by the hyperplane q = h of the
// turned frame: the polytope library's slicer cuts the polytope as it was made by the
// hyperplane turned back (its normal the rotation's last row), from its cells where they are
// known, so each crossed cell is one face; without them, the section's edges alone.
class PolytopeCutter {
  public:
    explicit PolytopeCutter(const ShownPolytope& shown);
    // The section, and each of its vertices turned (their q is h, up to rounding), in order.
    void cut(const Rotation4& rotation, float h, Section& section, std::vector<Point4>& turned);
    bool convex() const { return slicer_.convex(); }

  private:
    const Polytope& polytope_;
    PolytopeSlicer slicer_;
};
