// The shown polytope: made by the polytope library, or read and then centred and scaled in
// double and rounded to float once; its sections come from the library's slicer.
#include "hypermeridian-polytope/shown_polytope.h"

#include <cmath>

#include "common/escape.h"
#include "figure_input/off_reader.h"
#include "polytope/cells.h"
#include "polytope/diagram.h"

namespace {

// With its cells, each crossed cell is one face of a section; without them (a file whose cells
// are not found: not a convex polytope's), its sections have edges only.
PolytopeSlicer slicerOf(const Polytope& p) {
    if (p.hasCells()) {
        return PolytopeSlicer(p);
    }
    return PolytopeSlicer(p.vertices.size(), p.faces());
}

} // namespace

bool shownByName(const std::string& text, ShownPolytope& shown, std::string& problem) {
    shown = ShownPolytope();
    problem = makePolytope(text, shown.polytope);
    if (!problem.empty()) {
        return false;
    }
    shown.name = text;
    return true;
}

std::string openPolytope(const std::string& name, const std::string& offFile, std::FILE* file,
                         ShownPolytope& shown) {
    std::string problem;
    if (offFile.empty()) {
        if (shownByName(name, shown, problem)) {
            shown.name = shownName(name);
            return "";
        }
        return shownName(name) + ": " + problem;
    }
    PointSet set;
    const PointsResult result =
        file != nullptr ? readOff(file, set) : readOffFile(offFile.c_str(), set);
    if (result.outcome != PointsOutcome::Complete) {
        return pointsProblemMessage(offFile, result, "the OFF file");
    }
    if (shownFromPointSet(set, shownName(offFile), shown, problem)) {
        return "";
    }
    return shownName(offFile) + ": " + problem;
}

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
    if (!(radius > 0)) {
        problem = "the polytope has no size";
        return false;
    }
    shown = ShownPolytope();
    shown.name = name;
    Polytope& p = shown.polytope;
    p.vertices.reserve(set.points.size());
    for (const Point4& v : set.points) {
        Point4 scaled;
        scaled.set(static_cast<float>((v.x - centre[0]) / radius),
                   static_cast<float>((v.y - centre[1]) / radius),
                   static_cast<float>((v.z - centre[2]) / radius),
                   static_cast<float>((v.q - centre[3]) / radius));
        p.vertices.push_back(scaled);
    }
    p.faceVertices = set.faceVertices;
    p.faceEnds = set.faceEnds;
    p.edges = polytopeEdges(p.faces());
    // A file holds no cells; where they are found (a convex polytope's), the record has them.
    findCells(p, kCellTolerance);
    return true;
}

PolytopeCutter::PolytopeCutter(const ShownPolytope& shown)
    : polytope_(shown.polytope), slicer_(slicerOf(shown.polytope)) {}

void PolytopeCutter::cut(const Rotation4& rotation, float h, Section& section,
                         std::vector<Point4>& turned) {
    // q = h after the turn is (row 4 of the rotation) . v = h before it.
    const SectionFrame frame = sectionFrame(rotation.m[3], h);
    slicer_.slice(polytope_.vertices.data(), frame, section);
    turned.resize(section.vertices.size());
    for (std::size_t i = 0; i < section.vertices.size(); ++i) {
        const double local[3] = {section.vertices[i].x, section.vertices[i].y,
                                 section.vertices[i].z};
        double p[4];
        for (int k = 0; k < 4; ++k) {
            p[k] = frame.origin[k] + local[0] * frame.axes[0][k] + local[1] * frame.axes[1][k] +
                   local[2] * frame.axes[2][k];
        }
        turned[i] = turnPoint(rotation, p);
    }
}
