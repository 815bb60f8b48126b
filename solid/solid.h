// Solids for printers and Blender: the edges of a 3-D figure as tubes, its points as balls, the
// faces of a closed polyhedron as its shell; triangle meshes, checked for what a slicer or admesh
// would refuse before they are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/geometry.h"

// Triangles over shared vertices, each counter-clockwise seen from outside.
struct Mesh {
    std::vector<Point3> vertices;
    std::vector<std::uint32_t> triangles; // three vertex numbers a triangle

    std::size_t triangleCount() const { return triangles.size() / 3; }
};

// The sizes of tubes and balls, in the figure's own units.
struct SolidStyle {
    double tube = 0; // the tubes' radius
    double ball = 0; // the balls' radius, more than the tubes'
    int sides = 12;  // around a tube, and around a ball at its equator (at least 3)
};

// The default of SolidStyle::ball: twice the tube's radius.
constexpr double kBallPerTube = 2;

// The largest SolidStyle::sides a caller should take: a ball of 1,000 sides already has half a
// million triangles.
constexpr int kMostSides = 1000;

// A tube for each edge (a pair of numbers into `points`): a prism of `sides` sides about the
// segment, capped, ending inside the balls at its ends (half way from the ball's centre to where
// the tube's surface leaves the ball), so no two tubes at a point touch and no cap shows. An edge
// too short to leave the balls (the whole tube would lie inside them) gets none, nor does an
// edge whose ends are at the same point or the same pair of places as an edge before it.
void addTubes(const Point3* points, const std::pair<std::uint32_t, std::uint32_t>* edges,
              std::size_t edgeCount, const SolidStyle& style, Mesh& mesh);

// A ball at each point, once for each place: `sides` around, sides / 2 (at least 2) bands from
// pole to pole along z.
void addBalls(const Point3* points, std::size_t count, const SolidStyle& style, Mesh& mesh);

// The faces of a polyhedron (convex polygons over `points`, counter-clockwise seen from outside),
// each cut into triangles from one of its corners. Points at the same place are one vertex, and
// corners that fall together are one corner; a face left with fewer than three is dropped.
void addShell(const Point3* points, std::size_t pointCount,
              const std::vector<std::vector<std::uint32_t>>& faces, Mesh& mesh);

// What a mesh checker finds first, taking vertices at the same place as one, as STL does (its
// facets hold places, not vertex numbers).
enum class MeshFault {
    None,
    Degenerate, // a triangle of no area: two corners at one place, or three in a line
    Open,       // an edge that only one triangle has: the solid has a hole
    Crowded,    // an edge more than two triangles share, or two run the same way: not manifold
};
MeshFault meshFault(const Mesh& mesh);

// A named part of a solid: in glTF a node with a mesh of its own, in STL triangles among the rest.
struct SolidPart {
    std::string name;
    Mesh mesh;
};

// Points nearer to each other than this fraction of the balls' radius are one place (the first
// of them): a figure's samples that differ in their last bits would make balls and tubes whose
// corners round to the same floats, which no mesh checker can tell apart.
constexpr double kSamePlace = 1e-3;

// The solid of points joined by edges (pairs of numbers into the points): "edges", their tubes;
// "vertices", a ball at each point; points within kSamePlace of the balls' radius of an earlier
// one taken as at its place.
std::vector<SolidPart> frameParts(const Point3* points, std::size_t count,
                                  const std::pair<std::uint32_t, std::uint32_t>* edges,
                                  std::size_t edgeCount, const SolidStyle& style);

// The solid of a section of a polytope (its vertices, edges and faces): "section", the shell of
// its faces when they bound a solid (four or more) and `edgesOnly` is false; otherwise its frame
// of tubes and balls, which needs a tube radius: false, with no parts, when the style has none.
// An empty section has no parts.
bool sectionParts(const Point3* points, std::size_t count,
                  const std::pair<std::uint32_t, std::uint32_t>* edges, std::size_t edgeCount,
                  const std::vector<std::vector<std::uint32_t>>& faces, bool edgesOnly,
                  const SolidStyle& style, std::vector<SolidPart>& parts);

// The first fault of the parts, each on its own (its name in `part`) and then all together (as
// one STL file holds them; `part` empty).
MeshFault partsFault(const std::vector<SolidPart>& parts, std::string& part);

// The fault as a message: "the edges' solid would not be closed (...): not written".
std::string faultText(MeshFault fault, const std::string& part);
