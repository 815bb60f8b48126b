// Sections from cells swept across polytopes the hand-worked rows do not reach: the 600-cell, the
// 120-cell, the rectified tesseract, the 3-3 and 5-6 duoprisms, a turned tesseract and the hull
// of 40 random points on the 3-sphere, each cut by 18 hyperplanes at 1,000 offsets from one side
// to the other. At every step: every section vertex in a face, the faces a closed surface (each
// side of a face another face's, run the other way) whose edges are the section's edges, and
// V - E + F = 2 for a section with an inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "polytope/diagram.h"
#include "polytope/polytope.h"
#include "polytope/section.h"

namespace {

constexpr int kSteps = 1000;
constexpr int kHyperplanes = 18;

// Four numbers from [-1, 1) a draw, from the generator's own bits (the same on every machine).
void draw(std::mt19937& random, double out[4]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<double>(random()) / 2147483648.0 - 1;
    }
}

void normalise(double v[4]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
    for (int i = 0; i < 4; ++i) {
        v[i] /= l;
    }
}

// The hull of 40 points drawn on the 3-sphere, found apart from the library: every four points
// whose hyperplane has all the others on one side are a cell (a tetrahedron: the points are in
// general position), its four triangles faces shared with its neighbours.
Polytope randomHull() {
    std::mt19937 random(36);
    std::vector<std::array<double, 4>> points(40);
    Polytope p;
    for (auto& point : points) {
        draw(random, point.data());
        normalise(point.data());
        Point4 v;
        v.set(static_cast<float>(point[0]), static_cast<float>(point[1]),
              static_cast<float>(point[2]), static_cast<float>(point[3]));
        p.vertices.push_back(v);
    }
    const auto at = [&](std::uint32_t i, int k) {
        const Point4 v = p.vertices[i];
        return double(k == 0 ? v.x : k == 1 ? v.y : k == 2 ? v.z : v.q);
    };
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<std::uint32_t, 4>> cells;
    const std::uint32_t n = static_cast<std::uint32_t>(points.size());
    for (std::uint32_t a = 0; a < n; ++a) {
        for (std::uint32_t b = a + 1; b < n; ++b) {
            for (std::uint32_t c = b + 1; c < n; ++c) {
                for (std::uint32_t d = c + 1; d < n; ++d) {
                    double m[3][4];
                    for (int k = 0; k < 4; ++k) {
                        m[0][k] = at(b, k) - at(a, k);
                        m[1][k] = at(c, k) - at(a, k);
                        m[2][k] = at(d, k) - at(a, k);
                    }
                    // The normal: each coordinate's signed 3x3 minor.
                    double normal[4];
                    for (int i = 0; i < 4; ++i) {
                        int col[3], k = 0;
                        for (int j = 0; j < 4; ++j) {
                            if (j != i) {
                                col[k++] = j;
                            }
                        }
                        const double det =
                            m[0][col[0]] *
                                (m[1][col[1]] * m[2][col[2]] - m[1][col[2]] * m[2][col[1]]) -
                            m[0][col[1]] *
                                (m[1][col[0]] * m[2][col[2]] - m[1][col[2]] * m[2][col[0]]) +
                            m[0][col[2]] *
                                (m[1][col[0]] * m[2][col[1]] - m[1][col[1]] * m[2][col[0]]);
                        normal[i] = i % 2 == 0 ? det : -det;
                    }
                    int above = 0, below = 0;
                    for (std::uint32_t e = 0; e < n; ++e) {
                        double side = 0;
                        for (int k = 0; k < 4; ++k) {
                            side += normal[k] * (at(e, k) - at(a, k));
                        }
                        above += side > 1e-12;
                        below += side < -1e-12;
                    }
                    if (above == 0 || below == 0) {
                        cells.push_back({a, b, c, d});
                    }
                }
            }
        }
    }
    for (const auto& cell : cells) {
        for (int skip = 0; skip < 4; ++skip) {
            std::array<std::uint32_t, 3> t;
            for (int i = 0, k = 0; i < 4; ++i) {
                if (i != skip) {
                    t[k++] = cell[i];
                }
            }
            triangles.push_back(t);
        }
    }
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    for (const auto& t : triangles) {
        p.faceVertices.insert(p.faceVertices.end(), t.begin(), t.end());
        p.faceEnds.push_back(p.faceVertices.size());
    }
    for (const auto& cell : cells) {
        std::vector<std::uint32_t> faces;
        for (int skip = 0; skip < 4; ++skip) {
            std::array<std::uint32_t, 3> t;
            for (int i = 0, k = 0; i < 4; ++i) {
                if (i != skip) {
                    t[k++] = cell[i];
                }
            }
            faces.push_back(static_cast<std::uint32_t>(
                std::lower_bound(triangles.begin(), triangles.end(), t) - triangles.begin()));
        }
        std::sort(faces.begin(), faces.end());
        p.cellFaces.insert(p.cellFaces.end(), faces.begin(), faces.end());
        p.cellEnds.push_back(p.cellFaces.size());
    }
    EXPECT_EQ(completePolytope(p, 1e-6), "");
    return p;
}

// What is wrong with a section, or "".
std::string sectionProblem(const Section& s) {
    if (s.faces.empty()) {
        return "";
    }
    std::vector<char> inFace(s.vertices.size(), 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sides, edges;
    for (const auto& face : s.faces) {
        for (std::size_t i = 0; i < face.size(); ++i) {
            const std::uint32_t a = face[i], b = face[(i + 1) % face.size()];
            inFace[a] = 1;
            sides.emplace_back(a, b);
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    const auto lost = std::find(inFace.begin(), inFace.end(), 0);
    if (lost != inFace.end()) {
        return "vertex " + std::to_string(lost - inFace.begin()) + " is in no face";
    }
    if (s.faces.size() == 1) {
        return ""; // a flat section
    }
    std::sort(sides.begin(), sides.end());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto back = std::make_pair(sides[i].second, sides[i].first);
        if ((i + 1 < sides.size() && sides[i] == sides[i + 1]) ||
            !std::binary_search(sides.begin(), sides.end(), back)) {
            return "the side " + std::to_string(sides[i].first) + "-" +
                   std::to_string(sides[i].second) + " is not another face's run the other way";
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges != s.edges) {
        return "the faces have " + std::to_string(edges.size()) + " edges, the section " +
               std::to_string(s.edges.size());
    }
    const long euler = static_cast<long>(s.vertices.size()) - static_cast<long>(s.edges.size()) +
                       static_cast<long>(s.faces.size());
    if (euler != 2) {
        return "V - E + F is " + std::to_string(euler);
    }
    return "";
}

struct SweepCase {
    const char* name;
    const char* diagram; // "" for the random hull
    bool turned;         // the vertices turned in three planes before they are cut
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

// Turned by 0.3, 0.7 and 1.1 radians in the xy, zq and xq planes.
void turn(std::vector<Point4>& vertices) {
    for (Point4& v : vertices) {
        double x = v.x, y = v.y, z = v.z, q = v.q;
        const auto inPlane = [](double& a, double& b, double angle) {
            const double ca = std::cos(angle), sa = std::sin(angle);
            const double na = ca * a - sa * b, nb = sa * a + ca * b;
            a = na;
            b = nb;
        };
        inPlane(x, y, 0.3);
        inPlane(z, q, 0.7);
        inPlane(x, q, 1.1);
        v.set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
              static_cast<float>(q));
    }
}

// The row's polytope, its (turned) vertices and its slicer; cut() slices and tallies.
class SectionSweepTest : public testing::TestWithParam<SweepCase> {
  protected:
    void SetUp() override {
        const SweepCase& c = GetParam();
        if (*c.diagram != 0) {
            ASSERT_EQ(makePolytope(c.diagram, polytope_), "");
        } else {
            polytope_ = randomHull();
        }
        ASSERT_TRUE(polytope_.hasCells());
        slicer_.reset(new PolytopeSlicer(polytope_));
        ASSERT_TRUE(slicer_->convex());
        vertices_ = polytope_.vertices;
        if (c.turned) {
            turn(vertices_);
        }
        // The hyperplanes: the axes' q, the diagonal, the direction of vertex 0 (a sweep that
        // passes through it) and 15 drawn.
        normals_ = {{0, 0, 0, 1},
                    {1, 1, 1, 1},
                    {vertices_[0].x, vertices_[0].y, vertices_[0].z, vertices_[0].q}};
        std::mt19937 random(4);
        while (normals_.size() < kHyperplanes) {
            std::array<double, 4> n;
            draw(random, n.data());
            normals_.push_back(n);
        }
        for (auto& n : normals_) {
            normalise(n.data());
        }
    }

    void cut(const std::array<double, 4>& normal, double offset) {
        slicer_->slice(vertices_.data(), sectionFrame(normal.data(), offset), section_);
        cut_ += section_.faces.size() > 1;
        const std::string problem = sectionProblem(section_);
        if (!problem.empty() && wrong_++ == 0) {
            first_ = "normal (" + std::to_string(normal[0]) + ", " + std::to_string(normal[1]) +
                     ", " + std::to_string(normal[2]) + ", " + std::to_string(normal[3]) +
                     "), offset " + std::to_string(offset) + ": " + problem;
        }
    }

    Polytope polytope_;
    std::vector<Point4> vertices_;
    std::unique_ptr<PolytopeSlicer> slicer_;
    std::vector<std::array<double, 4>> normals_;
    Section section_;
    int wrong_ = 0, cut_ = 0;
    std::string first_;
};

TEST_P(SectionSweepTest, EveryStepIsAClosedSurfaceWithEveryVertexInAFace) {
    for (const auto& normal : normals_) {
        for (int step = 0; step < kSteps; ++step) {
            cut(normal, -1.05 + 2.1 * step / (kSteps - 1));
        }
    }
    EXPECT_EQ(wrong_, 0) << "the first: " << first_;
    // Most steps between the outermost vertices cut the polytope through.
    EXPECT_GT(cut_, kHyperplanes * kSteps / 2);
}

// Where sections went wrong before: a vertex just off the hyperplane, from within the tolerance
// of "on it" (1e-5 of the circumradius, 1) to a thousandth, on either side, for each vertex (up
// to 40) and each hyperplane's normal.
TEST_P(SectionSweepTest, StepsJustOffAVertexStayClosed) {
    const double offsets[] = {0, 0.5e-5, 0.9e-5, 1.1e-5, 2e-5, 1e-4, 3e-4, 1e-3};
    const std::size_t count = std::min<std::size_t>(vertices_.size(), 40);
    for (const auto& normal : normals_) {
        for (std::size_t v = 0; v < count; ++v) {
            const Point4 p = vertices_[v];
            const double at = normal[0] * p.x + normal[1] * p.y + normal[2] * p.z + normal[3] * p.q;
            for (const double d : offsets) {
                cut(normal, at + d);
                cut(normal, at - d);
            }
        }
    }
    EXPECT_EQ(wrong_, 0) << "the first: " << first_;
}

INSTANTIATE_TEST_SUITE_P(Polytopes, SectionSweepTest,
                         testing::Values(SweepCase{"Cell600", "600-cell", false},
                                         SweepCase{"Cell120", "120-cell", false},
                                         SweepCase{"RectifiedTesseract", "o4x3o3o", false},
                                         SweepCase{"Duoprism3x3", "x3o x3o", false},
                                         SweepCase{"Duoprism5x6", "x5o x6o", false},
                                         SweepCase{"TurnedTesseract", "tesseract", true},
                                         SweepCase{"RandomHullOf40", "", false}),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
