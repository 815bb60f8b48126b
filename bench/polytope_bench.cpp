// Cross-sections of the 120-cell and the 600-cell (made from their names, with their cells) at 1
// and at 1,000 steps of a collection that turns and moves them, measured with Google Benchmark:
// the whole section as hypermeridian-affine makes it (the slicer set up, each step mapped, its
// crossings, edges and faces from the cells) against a floor that walks the cells as any section
// from cells must at least: each step mapped, the crossings of the edges, and each crossed cell's
// corners (its edges' crossings and its vertices on the hyperplane) in order of their angle
// round their centre. Before anything is timed, the floor's faces are checked to be the
// sections' (the same corners in the same turning order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "polytope/diagram.h"
#include "polytope/section.h"
#include "tests/support/moving_collection.h"

namespace {

const Polytope& polytope(const char* name) {
    static Polytope cell120, cell600;
    Polytope& p = std::string(name) == "120-cell" ? cell120 : cell600;
    if (p.vertices.empty() && !makePolytope(name, p).empty()) {
        std::fprintf(stderr, "cannot make the %s\n", name);
        std::exit(1);
    }
    return p;
}

SectionFrame frame() {
    const double normal[4] = {1, 2, 3, 4};
    return sectionFrame(normal, 0.5);
}

float stepAt(int s, int steps) {
    return steps == 1 ? 0.5f : static_cast<float>(static_cast<double>(s) / (steps - 1));
}

void mapAt(const Polytope& p, const AffineCollection& c, int s, int steps,
           std::vector<Point4>& mapped) {
    mapped.resize(p.vertices.size());
    PointMap(composeCollection(c, stepAt(s, steps)).total)
        .mapPoints(p.vertices.data(), mapped.data(), static_cast<int>(mapped.size()));
}

// A face as its corners' places, from its first corner on: for comparing faces whose vertices
// are numbered apart.
using Placed = std::vector<std::vector<float>>;

void keepFaces(const std::vector<Point3>& vertices,
               const std::vector<std::vector<std::uint32_t>>& faces, std::vector<Placed>& keep) {
    Placed step;
    for (const auto& face : faces) {
        // Started at the corner of the smallest place, the turning order kept.
        std::vector<std::vector<float>> corners;
        for (const std::uint32_t v : face) {
            corners.push_back({vertices[v].x, vertices[v].y, vertices[v].z});
        }
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()),
                    corners.end());
        for (const auto& c : corners) {
            step.push_back(c);
        }
        step.push_back({});
    }
    keep.push_back(step);
}

// Ours: the slicer set up, then each step composed, mapped and sliced whole (or, as CSV has it,
// its vertices alone).
std::size_t sectionSteps(const Polytope& p, int steps, std::vector<Placed>* keep,
                         PolytopeSlicer::Parts parts = PolytopeSlicer::Faces) {
    const AffineCollection collection = movingCollection();
    PolytopeSlicer slicer(p);
    const SectionFrame f = frame();
    std::vector<Point4> mapped;
    Section section;
    std::size_t total = 0;
    for (int s = 0; s < steps; ++s) {
        mapAt(p, collection, s, steps, mapped);
        slicer.slice(mapped.data(), f, section, parts);
        total += section.vertices.size() + section.edges.size() + section.faces.size();
        if (keep != nullptr) {
            keepFaces(section.vertices, section.faces, *keep);
        }
    }
    return total;
}

// The floor, set up from the record (each cell's edges and vertices), then at each step the
// distances, the crossings, and each crossed cell's corners round their centre.
std::size_t floorSteps(const Polytope& p, int steps, std::vector<Placed>* keep) {
    const AffineCollection collection = movingCollection();
    const SectionFrame f = frame();
    const std::size_t n = p.vertices.size();
    std::vector<std::vector<std::uint32_t>> cellEdges(p.cellCount()), cellVertices(p.cellCount());
    for (std::size_t c = 0; c < p.cellCount(); ++c) {
        for (std::size_t i = p.cellBegin(c); i < p.cellEnds[c]; ++i) {
            const std::size_t face = p.cellFaces[i];
            for (std::size_t k = p.faceBegin(face); k < p.faceEnds[face]; ++k) {
                cellEdges[c].push_back(p.faceEdges[k]);
                cellVertices[c].push_back(p.faceVertices[k]);
            }
        }
        for (auto* list : {&cellEdges[c], &cellVertices[c]}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
    }
    std::vector<Point4> mapped;
    std::vector<double> distance(n), points;
    std::vector<signed char> side(n);
    std::vector<std::int64_t> vertexAt(n), edgeAt(p.edges.size());
    std::vector<Point3> vertices;
    std::vector<std::vector<std::uint32_t>> faces;
    std::vector<std::uint32_t> corners;
    std::size_t total = 0;
    const auto add = [&](const double* c) {
        double out[3];
        for (int a = 0; a < 3; ++a) {
            out[a] = f.axes[a][0] * c[0] + f.axes[a][1] * c[1] + f.axes[a][2] * c[2] +
                     f.axes[a][3] * c[3];
        }
        points.insert(points.end(), out, out + 3);
        Point3 q;
        q.set(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
        vertices.push_back(q);
        return static_cast<std::int64_t>(vertices.size() - 1);
    };
    for (int s = 0; s < steps; ++s) {
        mapAt(p, collection, s, steps, mapped);
        const Point4* v = mapped.data();
        vertices.clear();
        points.clear();
        faces.clear();
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double c[4] = {v[i].x, v[i].y, v[i].z, v[i].q};
            largest = std::max(largest, c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
        }
        const double tolerance = kOnHyperplane * std::sqrt(largest);
        double centre[3] = {0, 0, 0};
        for (std::size_t i = 0; i < n; ++i) {
            const double c[4] = {v[i].x, v[i].y, v[i].z, v[i].q};
            distance[i] = f.normal[0] * c[0] + f.normal[1] * c[1] + f.normal[2] * c[2] +
                          f.normal[3] * c[3] - f.distance;
            side[i] = std::fabs(distance[i]) <= tolerance ? 0 : distance[i] < 0 ? -1 : 1;
            vertexAt[i] = side[i] == 0 ? add(c) : -1;
        }
        for (std::size_t e = 0; e < p.edges.size(); ++e) {
            const Edge& edge = p.edges[e];
            edgeAt[e] = -1;
            if (side[edge.first] * side[edge.second] < 0) {
                const Point4 a = v[edge.first], b = v[edge.second];
                const double t =
                    distance[edge.first] / (distance[edge.first] - distance[edge.second]);
                const double c[4] = {a.x + t * (static_cast<double>(b.x) - a.x),
                                     a.y + t * (static_cast<double>(b.y) - a.y),
                                     a.z + t * (static_cast<double>(b.z) - a.z),
                                     a.q + t * (static_cast<double>(b.q) - a.q)};
                edgeAt[e] = add(c);
            }
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            centre[i % 3] += points[i] / static_cast<double>(vertices.size());
        }
        for (std::size_t c = 0; c < p.cellCount(); ++c) {
            corners.clear();
            bool below = false, above = false;
            for (const std::uint32_t w : cellVertices[c]) {
                below = below || side[w] < 0;
                above = above || side[w] > 0;
                if (side[w] == 0) {
                    corners.push_back(static_cast<std::uint32_t>(vertexAt[w]));
                }
            }
            if (!below || !above) {
                continue;
            }
            for (const std::uint32_t e : cellEdges[c]) {
                if (edgeAt[e] >= 0) {
                    corners.push_back(static_cast<std::uint32_t>(edgeAt[e]));
                }
            }
            // Round the corners' centre, seen from the side away from the section's.
            double middle[3] = {0, 0, 0};
            for (const std::uint32_t k : corners) {
                for (int a = 0; a < 3; ++a) {
                    middle[a] += points[k * 3 + a] / static_cast<double>(corners.size());
                }
            }
            const double* p0 = &points[corners[0] * 3];
            const double u[3] = {p0[0] - middle[0], p0[1] - middle[1], p0[2] - middle[2]};
            const double out[3] = {middle[0] - centre[0], middle[1] - centre[1],
                                   middle[2] - centre[2]};
            const double w[3] = {out[1] * u[2] - out[2] * u[1], out[2] * u[0] - out[0] * u[2],
                                 out[0] * u[1] - out[1] * u[0]};
            const auto angle = [&](std::uint32_t k) {
                const double d[3] = {points[k * 3] - middle[0], points[k * 3 + 1] - middle[1],
                                     points[k * 3 + 2] - middle[2]};
                return std::atan2(d[0] * w[0] + d[1] * w[1] + d[2] * w[2],
                                  d[0] * u[0] + d[1] * u[1] + d[2] * u[2]);
            };
            std::sort(corners.begin(), corners.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return angle(a) < angle(b); });
            faces.push_back(corners);
        }
        total += vertices.size() + faces.size();
        if (keep != nullptr) {
            keepFaces(vertices, faces, *keep);
        }
    }
    return total;
}

// The same faces, in any order of faces.
bool sameFaces(std::vector<Placed> a, std::vector<Placed> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t s = 0; s < a.size(); ++s) {
        const auto split = [](const Placed& step) {
            std::vector<Placed> faces(1);
            for (const auto& c : step) {
                if (c.empty()) {
                    faces.emplace_back();
                } else {
                    faces.back().push_back(c);
                }
            }
            faces.pop_back();
            std::sort(faces.begin(), faces.end());
            return faces;
        };
        if (split(a[s]) != split(b[s])) {
            return false;
        }
    }
    return true;
}

void sections(benchmark::State& state, const char* name, int steps) {
    const Polytope& p = polytope(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sectionSteps(p, steps, nullptr));
    }
}

// The vertices alone, as CSV writes them, against the crossings alone (the floor's first half:
// each step mapped, the vertices on the hyperplane and the edges' crossings).
void verticesOnly(benchmark::State& state, const char* name, int steps) {
    const Polytope& p = polytope(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sectionSteps(p, steps, nullptr, PolytopeSlicer::Vertices));
    }
}

void crossings(benchmark::State& state, const char* name, int steps) {
    Polytope p = polytope(name);
    p.cellFaces.clear();
    p.cellEnds.clear(); // no cells: the floor stops at the crossings
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorSteps(p, steps, nullptr));
    }
}

void cellWalk(benchmark::State& state, const char* name, int steps) {
    const Polytope& p = polytope(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(floorSteps(p, steps, nullptr));
    }
}

BENCHMARK_CAPTURE(sections, Cell120Steps1000, "120-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cellWalk, Cell120Steps1000, "120-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sections, Cell600Steps1000, "600-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cellWalk, Cell600Steps1000, "600-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verticesOnly, Cell120Steps1000, "120-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(crossings, Cell120Steps1000, "120-cell", 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sections, Cell120Steps1, "120-cell", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cellWalk, Cell120Steps1, "120-cell", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sections, Cell600Steps1, "600-cell", 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cellWalk, Cell600Steps1, "600-cell", 1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    for (const char* name : {"120-cell", "600-cell"}) {
        std::vector<Placed> ours, floor;
        sectionSteps(polytope(name), 1000, &ours);
        floorSteps(polytope(name), 1000, &floor);
        std::size_t faces = 0;
        for (const Placed& step : ours) {
            faces += static_cast<std::size_t>(
                std::count(step.begin(), step.end(), std::vector<float>()));
        }
        if (!sameFaces(ours, floor) || faces == 0) {
            std::fprintf(stderr, "the floor's faces of the %s differ from the sections'\n", name);
            return 1;
        }
        std::fprintf(stderr,
                     "polytope_bench: the %s, %zu section faces over 1,000 steps, the "
                     "same corners\n",
                     name, faces);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
