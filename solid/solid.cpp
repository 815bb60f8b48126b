// Tubes, balls and shells. Positions are worked out in double precision from the float points and
// rounded to float once, as each vertex is stored; a negative zero is stored as zero, so that two
// vertices at one place have the same bits, which is how STL readers match them.
#include "solid/solid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

// Builds closed triangle meshes from points, edges and faces, and checks them before they are
// written. frameParts draws nearby points together, then makes tubes and balls as two parts;
// sectionParts chooses between one shell and such a frame. The builders append to the mesh they
// are given and return or use vertex numbers in it, so earlier contents stay valid. Two points are
// the same place when their float bits agree, a rule the duplicate filters, the shell and the
// check share. The check relies on winding: neighbouring triangles must run their common side in
// opposite directions.
constexpr double kPi = 3.14159265358979323846;

using Place = std::array<std::uint32_t, 3>;

// Without the addition, -0 (0x80000000) and +0 (0) would count as two places though they compare
// equal as floats.
std::uint32_t bitsOf(float v) {
    v += 0.0f; // -0 becomes +0
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof v, "a float is 32 bits");
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Places sort by their bits as unsigned numbers, so negative coordinates come after positive ones.
// That is enough for sets and for grouping equal places, but it is no order in space.
Place placeOf(Point3 p) {
    return {bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)};
}

struct Vec {
    double x, y, z;
};

Vec widen(Point3 p) {
    return {p.x, p.y, p.z};
}
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y, s * a.z};
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(Vec a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// The zero is added after the cast because rounding itself can make a -0: -1e-50 is nonzero in
// double and becomes -0 as a float.
std::uint32_t addVertex(Mesh& mesh, Vec v) {
    Point3 p;
    p.set(static_cast<float>(v.x) + 0.0f, static_cast<float>(v.y) + 0.0f,
          static_cast<float>(v.z) + 0.0f);
    mesh.vertices.push_back(p);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

void addTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

// Two unit vectors at right angles to the unit vector u and to each other, with u, p, q
// right-handed: p across u and the coordinate axis u is least along.
void across(Vec u, Vec& p, Vec& q) {
    // The least component of a unit vector is at most 1/sqrt(3), so the cross product with that
    // axis has a length of at least about 0.816 and the division below is sound. For u = (0,0,1)
    // the axis is x, p is (0,1,0) and q is (-1,0,0).
    const double a[3] = {std::fabs(u.x), std::fabs(u.y), std::fabs(u.z)};
    const Vec axis = a[0] <= a[1] && a[0] <= a[2] ? Vec{1, 0, 0}
                     : a[1] <= a[2]               ? Vec{0, 1, 0}
                                                  : Vec{0, 0, 1};
    p = cross(u, axis);
    p = (1 / length(p)) * p;
    q = cross(u, p);
}

// A ring of `sides` vertices of radius r about `centre` in the plane of p and q, counter-clockwise
// about p x q; the number of its first.
std::uint32_t addRing(Mesh& mesh, Vec centre, Vec p, Vec q, double r, int sides) {
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int k = 0; k < sides; ++k) {
        // The first vertex is not repeated at the end, so callers wrap round with a modulo. Four
        // sides of radius 1 give p, q, -p, -q about the centre.
        const double angle = 2 * kPi * k / sides;
        addVertex(mesh, centre + (r * std::cos(angle)) * p + (r * std::sin(angle)) * q);
    }
    return first;
}

// With n sides of at least 3 this adds 2n vertices and 4n - 4 triangles: 2n along the side and n -
// 2 for each cap. Eight sides make 16 vertices and 28 triangles.
void addTube(Vec a, Vec b, const SolidStyle& style, Mesh& mesh) {
    const int n = style.sides;
    const Vec d = b - a;
    const double l = length(d);
    // A circle of the tube's radius meets the ball's sphere at sqrt(ball² - tube²) from its
    // centre; half of that puts the tube's end inside the sphere. For ball 2 and tube 1 the inset
    // is 0.866, and the end's rim lies 1.32 from the centre.
    const double inset = 0.5 * std::sqrt(style.ball * style.ball - style.tube * style.tube);
    // An edge this short would have its two ends meet or cross, so it gets no tube. The negated
    // test also catches a length of zero, before the division, and the NaN that a tube thicker
    // than the ball gives.
    if (!(l > 2 * inset)) {
        return;
    }
    const Vec u = (1 / l) * d;
    Vec p, q;
    across(u, p, q);
    // Both rings use the same p and q, so corner k of one lies straight across from corner k of
    // the other and the sides do not twist.
    const std::uint32_t s = addRing(mesh, a + inset * u, p, q, style.tube, n);
    const std::uint32_t t = addRing(mesh, b - inset * u, p, q, style.tube, n);
    for (int k = 0; k < n; ++k) {
        const std::uint32_t next = static_cast<std::uint32_t>((k + 1) % n);
        const std::uint32_t here = static_cast<std::uint32_t>(k);
        // Each quad is split along the diagonal from s + here to t + next, which its two triangles
        // run in opposite ways. Seen from outside, both go counter-clockwise.
        addTriangle(mesh, s + here, s + next, t + next);
        addTriangle(mesh, s + here, t + next, t + here);
    }
    // The caps, fans from their first corner: the start's seen from behind u, the end's from
    // ahead of it.
    for (std::uint32_t k = 1; k + 1 < static_cast<std::uint32_t>(n); ++k) {
        // The caps run the rings' sides against the direction the tube's side triangles use, which
        // closes the mesh. The two have opposite orders because they face opposite ways.
        addTriangle(mesh, s, s + k + 1, s + k);
        addTriangle(mesh, t, t + k, t + k + 1);
    }
}

// Adds two poles and bands - 1 rings between them. With 8 sides there are 4 bands, so 3 rings, 26
// vertices and 48 triangles.
void addBall(Vec c, const SolidStyle& style, Mesh& mesh) {
    const int n = style.sides;
    // At least two bands guarantee one ring, which the south fan needs in `upper`; three sides
    // would otherwise give a single band.
    const int bands = std::max(2, n / 2);
    const double r = style.ball;
    const std::uint32_t north = addVertex(mesh, c + Vec{0, 0, r});
    const Vec p{1, 0, 0}, q{0, 1, 0};
    std::uint32_t upper = 0;
    for (int j = 1; j < bands; ++j) {
        const double polar = kPi * j / bands;
        const std::uint32_t ring =
            addRing(mesh, c + Vec{0, 0, r * std::cos(polar)}, p, q, r * std::sin(polar), n);
        for (int k = 0; k < n; ++k) {
            const std::uint32_t here = static_cast<std::uint32_t>(k);
            const std::uint32_t next = static_cast<std::uint32_t>((k + 1) % n);
            if (j == 1) {
                // The first ring has only the pole above it, so one triangle a side is enough;
                // later rings join the ring above with two.
                addTriangle(mesh, north, ring + here, ring + next);
            } else {
                addTriangle(mesh, upper + here, ring + here, ring + next);
                addTriangle(mesh, upper + here, ring + next, upper + next);
            }
        }
        upper = ring;
    }
    const std::uint32_t south = addVertex(mesh, c - Vec{0, 0, r});
    for (int k = 0; k < n; ++k) {
        // The next corner comes before the present one, the reverse of the north fan, so that
        // these triangles also face outward.
        addTriangle(mesh, south, upper + static_cast<std::uint32_t>((k + 1) % n),
                    upper + static_cast<std::uint32_t>(k));
    }
}

// Twice the area of a triangle of three places, from their floats in double: 0 exactly when
// two coincide or the three lie in a line as the floats have them.
double doubleArea(Point3 a, Point3 b, Point3 c) {
    // addFan and meshFault pass the corners in the same order, so a fan found free of flat
    // triangles here is not called degenerate there.
    return length(cross(widen(b) - widen(a), widen(c) - widen(a)));
}

// A convex polygon's triangles: the fan from its first corner whose triangles all have an area
// (a corner between two others in a line, where a neighbouring face has a corner, is no apex).
void addFan(const std::vector<std::uint32_t>& corners, Mesh& mesh) {
    const std::size_t n = corners.size();
    std::size_t apex = 0;
    for (std::size_t a = 0; a < n; ++a) {
        bool flat = false;
        for (std::size_t k = 1; k + 1 < n && !flat; ++k) {
            // For corners (0,0), (1,0), (2,0), (2,2), (0,2) the first apex fails, as its first
            // triangle lies in a line; the second, (1,0), gives three triangles with area and is
            // taken.
            flat = doubleArea(mesh.vertices[corners[a]], mesh.vertices[corners[(a + k) % n]],
                              mesh.vertices[corners[(a + k + 1) % n]]) == 0;
        }
        if (!flat) {
            apex = a;
            break;
        }
    }
    // If no corner passed, the fan still starts from the first one, and its flat triangle is left
    // for meshFault to report. In either case n corners give n - 2 triangles and use each side of
    // the polygon once.
    for (std::size_t k = 1; k + 1 < n; ++k) {
        addTriangle(mesh, corners[apex], corners[(apex + k) % n], corners[(apex + k + 1) % n]);
    }
}

// The points, each within `near` of an earlier one moved to the first such one's place. A grid
// of cells `near` wide holds the places so far; a point's neighbours are in its cell and the 26
// around it.
std::vector<Point3> atPlaces(const Point3* points, std::size_t count, double near) {
    std::vector<Point3> placed(points, points + count);
    // A width of zero or NaN cannot divide the coordinates into cells, so the points stay as they
    // are.
    if (!(near > 0)) {
        return placed;
    }
    using Cell = std::array<long long, 3>;
    std::map<Cell, std::vector<std::uint32_t>> grid;
    const auto cellOf = [near](Point3 p) {
        // Rounding down keeps the cells equally wide across zero: -0.5 goes to cell -1 and 0.5 to
        // cell 0, where a plain cast would put both in 0.
        return Cell{static_cast<long long>(std::floor(p.x / near)),
                    static_cast<long long>(std::floor(p.y / near)),
                    static_cast<long long>(std::floor(p.z / near))};
    };
    for (std::size_t i = 0; i < count; ++i) {
        const Cell c = cellOf(points[i]);
        bool found = false;
        for (long long dx = -1; dx <= 1 && !found; ++dx) {
            for (long long dy = -1; dy <= 1 && !found; ++dy) {
                for (long long dz = -1; dz <= 1 && !found; ++dz) {
                    const auto at = grid.find(Cell{c[0] + dx, c[1] + dy, c[2] + dz});
                    if (at == grid.end()) {
                        continue;
                    }
                    for (const std::uint32_t j : at->second) {
                        // The distance is still measured, since points in neighbouring cells, or
                        // even in one cell, can be farther apart than `near`.
                        if (length(widen(points[i]) - widen(points[j])) < near) {
                            placed[i] = points[j];
                            found = true;
                            break;
                        }
                    }
                }
            }
        }
        if (!found) {
            // Only points that keep their own place enter the grid, so moves do not chain: with
            // `near` 1, points at 0, 0.8 and 1.6 on a line end at 0, 0 and 1.6.
            grid[c].push_back(static_cast<std::uint32_t>(i));
        }
    }
    // The result has as many points in the same order, so edges that number them remain valid.
    return placed;
}

} // namespace

void addTubes(const Point3* points, const std::pair<std::uint32_t, std::uint32_t>* edges,
              std::size_t edgeCount, const SolidStyle& style, Mesh& mesh) {
    std::set<std::array<std::uint32_t, 6>> seen;
    for (std::size_t e = 0; e < edgeCount; ++e) {
        Place a = placeOf(points[edges[e].first]), b = placeOf(points[edges[e].second]);
        // An edge between two points at one place has no direction for a tube.
        if (a == b) {
            continue;
        }
        if (b < a) {
            // Only the key is put in order, so edges 0-1 and 1-0 count as one; the tube still runs
            // as its edge was given. Two tubes on one edge would repeat sides, which meshFault
            // calls Crowded.
            std::swap(a, b);
        }
        if (!seen.insert({a[0], a[1], a[2], b[0], b[1], b[2]}).second) {
            continue;
        }
        addTube(widen(points[edges[e].first]), widen(points[edges[e].second]), style, mesh);
    }
}

void addBalls(const Point3* points, std::size_t count, const SolidStyle& style, Mesh& mesh) {
    std::set<Place> seen;
    for (std::size_t i = 0; i < count; ++i) {
        // Points that atPlaces moved together have equal bits here and share one ball.
        if (seen.insert(placeOf(points[i])).second) {
            addBall(widen(points[i]), style, mesh);
        }
    }
}

void addShell(const Point3* points, std::size_t pointCount,
              const std::vector<std::vector<std::uint32_t>>& faces, Mesh& mesh) {
    // Each place once, at the first point there, in the points' order.
    std::vector<std::pair<Place, std::uint32_t>> places(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
        places[i] = {placeOf(points[i]), static_cast<std::uint32_t>(i)};
    }
    // Pairs sort by place and then by point number, so the lowest number leads each run of equal
    // places.
    std::sort(places.begin(), places.end());
    std::vector<std::uint32_t> firstAt(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
        const bool first = i == 0 || places[i].first != places[i - 1].first;
        // The entry before it in sorted order is already filled in, so the leader's number passes
        // along the run: if points 0 and 2 coincide, firstAt[2] takes firstAt[0], which is 0.
        firstAt[places[i].second] = first ? places[i].second : firstAt[places[i - 1].second];
    }
    std::vector<std::uint32_t> vertexOf(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
        // firstAt[i] is never greater than i, so the vertex it refers to has already been added
        // when a later point reuses it.
        vertexOf[i] = firstAt[i] == i ? addVertex(mesh, widen(points[i])) : vertexOf[firstAt[i]];
    }
    std::vector<std::uint32_t> corners;
    for (const std::vector<std::uint32_t>& face : faces) {
        corners.clear();
        for (const std::uint32_t v : face) {
            // Points merged into one vertex can follow each other in a face and would make a side
            // of no length.
            if (corners.empty() || vertexOf[v] != corners.back()) {
                corners.push_back(vertexOf[v]);
            }
        }
        // The loop above compares neighbours only, so the closing pair is handled here: vertices
        // 0, 1, 1, 2, 0 become 0, 1, 2.
        while (corners.size() > 1 && corners.front() == corners.back()) {
            corners.pop_back();
        }
        // A face that has shrunk to a point or a line adds no triangle; its order of corners
        // otherwise sets which way the shell faces there.
        if (corners.size() >= 3) {
            addFan(corners, mesh);
        }
    }
}

MeshFault meshFault(const Mesh& mesh) {
    // Vertex numbers to place numbers.
    const std::size_t count = mesh.vertices.size();
    std::vector<std::pair<Place, std::uint32_t>> places(count);
    for (std::size_t i = 0; i < count; ++i) {
        places[i] = {placeOf(mesh.vertices[i]), static_cast<std::uint32_t>(i)};
    }
    std::sort(places.begin(), places.end());
    // Numbers the distinct places in sorted order: places P, P, Q give 0, 0, 1. Triangles that use
    // different vertices at one place thus still count as neighbours.
    std::vector<std::uint32_t> placeOfVertex(count);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && places[i].first != places[i - 1].first) {
            ++next;
        }
        placeOfVertex[places[i].second] = next;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sides;
    sides.reserve(mesh.triangles.size());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::uint32_t* v = &mesh.triangles[t];
        if (doubleArea(mesh.vertices[v[0]], mesh.vertices[v[1]], mesh.vertices[v[2]]) == 0) {
            return MeshFault::Degenerate;
        }
        for (int k = 0; k < 3; ++k) {
            // Sides keep their direction, from one corner to the next; the comparison below
            // depends on it.
            sides.emplace_back(placeOfVertex[v[k]], placeOfVertex[v[(k + 1) % 3]]);
        }
    }
    // Sorting brings equal sides together and is what the binary search requires.
    std::sort(sides.begin(), sides.end());
    MeshFault fault = MeshFault::None;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Two triangles running a side the same way either face opposite ways or are among more
        // than two there.
        if (i + 1 < sides.size() && sides[i] == sides[i + 1]) {
            return MeshFault::Crowded;
        }
        const std::pair<std::uint32_t, std::uint32_t> back(sides[i].second, sides[i].first);
        if (!std::binary_search(sides.begin(), sides.end(), back)) {
            // The search goes on after an open side, so a Crowded one found later takes
            // precedence. A lone triangle 0, 1, 2 is open: side (0,1) has no (1,0). A mesh without
            // triangles has no fault.
            fault = MeshFault::Open;
        }
    }
    return fault;
}

std::vector<SolidPart> frameParts(const Point3* points, std::size_t count,
                                  const std::pair<std::uint32_t, std::uint32_t>* edges,
                                  std::size_t edgeCount, const SolidStyle& style) {
    // The merging distance grows with the ball's radius. It comes before both builders, so tubes
    // end at the centres where the balls are put.
    const std::vector<Point3> placed = atPlaces(points, count, kSamePlace * style.ball);
    std::vector<SolidPart> parts(2);
    parts[0].name = "edges";
    parts[1].name = "vertices";
    addTubes(placed.data(), edges, edgeCount, style, parts[0].mesh);
    addBalls(placed.data(), count, style, parts[1].mesh);
    return parts;
}

bool sectionParts(const Point3* points, std::size_t count,
                  const std::pair<std::uint32_t, std::uint32_t>* edges, std::size_t edgeCount,
                  const std::vector<std::vector<std::uint32_t>>& faces, bool edgesOnly,
                  const SolidStyle& style, std::vector<SolidPart>& parts) {
    parts.clear();
    // Fewer than four faces bound nothing: a flat section is one face.
    if (faces.size() >= 4 && !edgesOnly) {
        parts.resize(1);
        parts[0].name = "section";
        addShell(points, count, faces, parts[0].mesh);
        return true;
    }
    if (count == 0) {
        // No points is a success with no parts, not a failure; only a frame without a positive
        // tube radius returns false.
        return true;
    }
    if (!(style.tube > 0)) {
        return false;
    }
    parts = frameParts(points, count, edges, edgeCount, style);
    return true;
}

MeshFault partsFault(const std::vector<SolidPart>& parts, std::string& part) {
    Mesh all;
    for (const SolidPart& p : parts) {
        // Checking the parts singly first allows the faulty one to be named.
        const MeshFault fault = meshFault(p.mesh);
        if (fault != MeshFault::None) {
            part = p.name;
            return fault;
        }
        // The joined mesh needs shifted numbers: after a part of 26 vertices, vertex 3 of the next
        // becomes 29.
        const std::uint32_t base = static_cast<std::uint32_t>(all.vertices.size());
        all.vertices.insert(all.vertices.end(), p.mesh.vertices.begin(), p.mesh.vertices.end());
        for (const std::uint32_t v : p.mesh.triangles) {
            all.triangles.push_back(base + v);
        }
    }
    part.clear();
    // This finds sides that separate parts have in common. Parts that only pass through each
    // other, as a tube's end does inside a ball, share no sides and are no fault. The empty name
    // tells faultText that the fault is of the whole.
    return meshFault(all);
}

std::string faultText(MeshFault fault, const std::string& part) {
    // Part names other than "section" are taken as plurals: "edges" gives "the edges' solid".
    const std::string what = part.empty()        ? "the solid's parts together"
                             : part == "section" ? "the section's shell"
                                                 : "the " + part + "' solid";
    switch (fault) {
    case MeshFault::None:
        break;
    case MeshFault::Degenerate:
        return what + " would have a triangle of no area as floats hold it (tubes and balls "
                      "too small for the figure's size?): not written";
    case MeshFault::Open:
        return what + " would not be closed (a side of a triangle that no other has): not "
                      "written";
    case MeshFault::Crowded:
        return what + " would not be manifold (a side of more than two triangles, or of two "
                      "that run it the same way: parts meeting face to face): not written";
    }
    return what + " is closed and manifold";
}
