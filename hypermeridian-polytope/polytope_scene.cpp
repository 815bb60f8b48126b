// The polytope window's picture as numbers. Vertices are turned in double and rounded to float
// once; the projections are the ones the command-line tool offers (hyper/projection.h), and the
// stereographic arcs are the polytope library's great circles.
#include "hypermeridian-polytope/polytope_scene.h"

#include <cmath>

#include "hyper/projection.h"
#include "polytope/sphere.h"

namespace {

Colour3 mix(Colour3 a, Colour3 b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour3 scaled(Colour3 c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

Point4 along(Point4 a, Point4 b, double t) {
    Point4 p;
    p.set(static_cast<float>(a.x + t * (static_cast<double>(b.x) - a.x)),
          static_cast<float>(a.y + t * (static_cast<double>(b.y) - a.y)),
          static_cast<float>(a.z + t * (static_cast<double>(b.z) - a.z)),
          static_cast<float>(a.q + t * (static_cast<double>(b.q) - a.q)));
    return p;
}

// A point of a face's triangle (corners a, b, c) at the barycentric place (i, j) of n pieces a
// side; on the sphere for the stereographic projection, whose faces are curved as its edges are.
Point4 facePoint(Point4 a, Point4 b, Point4 c, int i, int j, int n, bool onSphere) {
    const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / n;
    const double w = 1 - u - v;
    Point4 p;
    p.set(static_cast<float>(w * a.x + u * b.x + v * c.x),
          static_cast<float>(w * a.y + u * b.y + v * c.y),
          static_cast<float>(w * a.z + u * b.z + v * c.z),
          static_cast<float>(w * a.q + u * b.q + v * c.q));
    if (onSphere) {
        scaleToUnitSphere(&p, &p, 1);
    }
    return p;
}

struct Emitter {
    Projection projection;
    Point3 toEye;
    float fade; // 0, or kFadeShare while the section is shown

    bool point(Point4 p, ScenePoint& out) const {
        if (!projectTurned(projection, p, out.at)) {
            return false;
        }
        out.colour = faded(colourAlongQ(p.q), fade);
        return true;
    }
    void segment(Point4 a, Point4 b, std::vector<ScenePoint>& out) const {
        ScenePoint pa, pb;
        if (point(a, pa) && point(b, pb)) {
            out.push_back(pa);
            out.push_back(pb);
        }
    }
    // One triangle, each corner in its own colour, all lit by the triangle's normal.
    void triangle(Point4 a, Point4 b, Point4 c, std::vector<ScenePoint>& out) const {
        ScenePoint p[3];
        if (!point(a, p[0]) || !point(b, p[1]) || !point(c, p[2])) {
            return;
        }
        for (ScenePoint& corner : p) {
            corner.colour = lit(corner.colour, p[0].at, p[1].at, p[2].at, toEye);
            out.push_back(corner);
        }
    }
};

void emitEdges(const Emitter& emit, const Polytope& shown, const std::vector<Point4>& turned,
               std::vector<ScenePoint>& out) {
    out.clear();
    if (emit.projection != Projection::Stereographic) {
        for (const Edge& e : shown.edges) {
            emit.segment(turned[e.first], turned[e.second], out);
        }
        return;
    }
    // Each edge as its great circle's arc between the vertices put on the sphere; an edge with
    // no one arc (an end at the centre, opposite ends) stays the chord it is.
    std::vector<Point4> sphere(turned.size());
    scaleToUnitSphere(turned.data(), sphere.data(), turned.size());
    std::vector<Edge> one(1);
    Point4 arc[kArcPieces + 1];
    for (const Edge& e : shown.edges) {
        one[0] = e;
        if (greatCircleArcs(sphere.data(), one, kArcPieces, arc).problem != ArcProblem::None) {
            emit.segment(turned[e.first], turned[e.second], out);
            continue;
        }
        for (int k = 0; k < kArcPieces; ++k) {
            emit.segment(arc[k], arc[k + 1], out);
        }
    }
}

// Each face as a fan around its centre, each triangle of the fan cut into n x n pieces.
void emitFaces(const Emitter& emit, const Polytope& shown, const std::vector<Point4>& turned,
               std::vector<ScenePoint>& out) {
    const bool onSphere = emit.projection == Projection::Stereographic;
    const int n = onSphere ? kFacePieces : 1;
    for (std::size_t f = 0; f < shown.faceCount(); ++f) {
        const std::size_t begin = shown.faceBegin(f), end = shown.faceEnds[f];
        Point4 centre;
        for (std::size_t i = begin; i < end; ++i) {
            centre = along(centre, turned[shown.faceVertices[i]],
                           1.0 / static_cast<double>(i - begin + 1));
        }
        for (std::size_t i = begin; i < end; ++i) {
            const Point4 a = turned[shown.faceVertices[i]];
            const Point4 b = turned[shown.faceVertices[i + 1 < end ? i + 1 : begin]];
            for (int r = 0; r < n; ++r) {
                for (int s = 0; r + s < n; ++s) {
                    emit.triangle(facePoint(centre, a, b, r, s, n, onSphere),
                                  facePoint(centre, a, b, r + 1, s, n, onSphere),
                                  facePoint(centre, a, b, r, s + 1, n, onSphere), out);
                    if (r + s + 1 < n) {
                        emit.triangle(facePoint(centre, a, b, r + 1, s, n, onSphere),
                                      facePoint(centre, a, b, r + 1, s + 1, n, onSphere),
                                      facePoint(centre, a, b, r, s + 1, n, onSphere), out);
                    }
                }
            }
        }
    }
}

// The section's faces as fans from their first corners, all in the colour of q = h, lit; its
// edges as dark outlines.
void emitSection(const Emitter& emit, Scene& scene) {
    const Section& section = scene.section;
    const auto at = [&scene](std::uint32_t v) { return scene.sectionTurned[v]; };
    for (const std::vector<std::uint32_t>& face : section.faces) {
        for (std::size_t i = 1; i + 1 < face.size(); ++i) {
            emit.triangle(at(face[0]), at(face[i]), at(face[i + 1]), scene.cutFaces);
        }
    }
    for (const Edge& e : section.edges) {
        emit.segment(at(e.first), at(e.second), scene.cutEdges);
    }
    for (ScenePoint& p : scene.cutEdges) {
        p.colour = kSectionEdgeColour;
    }
}

} // namespace

Colour3 colourAlongQ(float q) {
    if (!(q > -1)) {
        return q <= -1 ? kColdColour : kMiddleColour; // NaN: the middle
    }
    if (q >= 1) {
        return kWarmColour;
    }
    return q < 0 ? mix(kMiddleColour, kColdColour, -q) : mix(kMiddleColour, kWarmColour, q);
}

Colour3 faded(Colour3 c, float share) {
    return mix(c, kBackgroundColour, share);
}

Colour3 lit(Colour3 c, Point3 a, Point3 b, Point3 c3, Point3 toEye) {
    const double u[3] = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y,
                         static_cast<double>(b.z) - a.z};
    const double v[3] = {static_cast<double>(c3.x) - a.x, static_cast<double>(c3.y) - a.y,
                         static_cast<double>(c3.z) - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double e[3] = {toEye.x, toEye.y, toEye.z};
    const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const double le = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    const double cosine =
        ln > 0 && le > 0 ? (n[0] * e[0] + n[1] * e[1] + n[2] * e[2]) / (ln * le) : 0;
    return scaled(c, kAmbient + kDiffuse * static_cast<float>(std::fabs(cosine)));
}

bool projectTurned(Projection projection, Point4 p, Point3& image) {
    bool has = false;
    switch (projection) {
    case Projection::Parallel:
        has = projectAlongChecked(p, kParallelVector, image);
        break;
    case Projection::Stereographic:
        has = projectStereographic(p, image);
        break;
    default:
        has = projectPerspective(p, kPerspectiveEyeQ, image);
        break;
    }
    return has && std::fabs(image.x) <= kFarReach && std::fabs(image.y) <= kFarReach &&
           std::fabs(image.z) <= kFarReach;
}

void computeScene(const PolytopeState& state, const ShownPolytope& shownPolytope,
                  PolytopeCutter& cutter, Scene& scene) {
    const Polytope& shown = shownPolytope.polytope;
    scene.turned.resize(shown.vertices.size());
    scene.range = QRange{HUGE_VALF, -HUGE_VALF};
    for (std::size_t i = 0; i < shown.vertices.size(); ++i) {
        scene.turned[i] = turnPoint(state.rotation, shown.vertices[i]);
        scene.range.low = std::fmin(scene.range.low, scene.turned[i].q);
        scene.range.high = std::fmax(scene.range.high, scene.turned[i].q);
    }
    cutter.cut(state.rotation, state.h, scene.section, scene.sectionTurned);
    scene.counts = SectionCounts{scene.section.vertices.size(), scene.section.edges.size(),
                                 scene.section.faces.size()};

    const Point3 toEye = state.view.eye - state.view.center;
    const Emitter emit{state.projection, toEye, state.showSection == 1 ? kFadeShare : 0};
    emitEdges(emit, shown, scene.turned, scene.edges);
    scene.faces.clear();
    if (state.showFaces == 1) {
        emitFaces(emit, shown, scene.turned, scene.faces);
    }
    scene.cutFaces.clear();
    scene.cutEdges.clear();
    if (state.showSection == 1) {
        const Emitter sectionEmit{state.projection, toEye, 0};
        emitSection(sectionEmit, scene);
    }
}
