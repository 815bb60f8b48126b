// Wythoff's construction in double precision. The group is never listed: the vertices are the
// orbit of one point under the mirrors, found by reflecting until nothing new appears, and every
// face is the orbit of the face the point spans with the mirrors of some nodes.
#include "polytope/wythoff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace {

const double kPi = 3.14159265358979323846;
const double kPhi = (1 + std::sqrt(5.0)) / 2;

enum class Group { A1, I2, A3, B3, H3, A4, B4, F4, H4, None };

struct Identified {
    Group group = Group::None;
    bool backwards = false;
};

Identified identify(const std::vector<int>& b) {
    const std::vector<int> r(b.rbegin(), b.rend());
    struct Known {
        std::vector<int> branches;
        Group group;
    };
    static const Known known[] = {{{3, 3}, Group::A3},    {{4, 3}, Group::B3},
                                  {{5, 3}, Group::H3},    {{3, 3, 3}, Group::A4},
                                  {{4, 3, 3}, Group::B4}, {{3, 4, 3}, Group::F4},
                                  {{5, 3, 3}, Group::H4}};
    if (b.empty()) {
        return {Group::A1, false};
    }
    if (b.size() == 1) {
        return {Group::I2, false};
    }
    for (const Known& k : known) {
        if (k.branches == b) {
            return {k.group, false};
        }
        if (k.branches == r) {
            return {k.group, true};
        }
    }
    return {};
}

double groupOrder(Group g, const std::vector<int>& b) {
    switch (g) {
    case Group::A1:
        return 2;
    case Group::I2:
        return 2.0 * b[0];
    case Group::A3:
        return 24;
    case Group::B3:
        return 48;
    case Group::H3:
        return 120;
    case Group::A4:
        return 120;
    case Group::B4:
        return 384;
    case Group::F4:
        return 1152;
    case Group::H4:
        return 14400;
    case Group::None:
        break;
    }
    return 0;
}

// The group's mirror normals in its canonical order, rank coordinates each, not yet of length 1.
std::vector<double> canonicalRoots(Group g, const std::vector<int>& b) {
    const double s5 = std::sqrt(5.0);
    switch (g) {
    case Group::A1:
        return {1};
    case Group::I2:
        return {std::sin(kPi / b[0]), -std::cos(kPi / b[0]), 0, 1};
    case Group::A3:
        return {0, 1, 1, 1, -1, 0, 0, 1, -1};
    case Group::B3:
        return {1, 0, 0, -1, 1, 0, 0, -1, 1};
    case Group::H3:
        return {-1, 0, 0, kPhi / 2, 1 / (2 * kPhi), -0.5, 0, 0, 1};
    case Group::A4: {
        // Differences of the 5-cell's vertices taken in turn.
        const double v[5][4] = {{0, 0, 0, 4 / s5},
                                {1, 1, 1, -1 / s5},
                                {1, -1, -1, -1 / s5},
                                {-1, 1, -1, -1 / s5},
                                {-1, -1, 1, -1 / s5}};
        std::vector<double> roots;
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k) {
                roots.push_back(v[i][k] - v[i + 1][k]);
            }
        }
        return roots;
    }
    case Group::B4:
        return {1, 0, 0, 0, -1, 1, 0, 0, 0, -1, 1, 0, 0, 0, -1, 1};
    case Group::F4:
        return {0.5, -0.5, -0.5, -0.5, 0, 0, 0, 1, 0, 0, 1, -1, 0, 1, -1, 0};
    case Group::H4:
        return {0,        1,   0, 0, 0, -kPhi / 2,      -1 / (2 * kPhi),
                -0.5,     0,   0, 0, 1, 1 / (2 * kPhi), 0,
                kPhi / 2, -0.5};
    case Group::None:
        break;
    }
    return {};
}

// The pieces of a chain between its branches of 2: [first node, last node + 1).
std::vector<std::pair<int, int>> piecesOf(const std::vector<int>& branches) {
    std::vector<std::pair<int, int>> pieces;
    int start = 0;
    const int rank = static_cast<int>(branches.size()) + 1;
    for (int i = 0; i < rank; ++i) {
        if (i == rank - 1 || branches[i] == 2) {
            pieces.emplace_back(start, i + 1);
            start = i + 1;
        }
    }
    return pieces;
}

double dotOf(const double* a, const double* b, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

// The point x with normals[i] . x = targets[i] for every mirror i (Gaussian elimination with
// the largest pivot; the normals of a finite group's mirrors are independent).
std::vector<double> solvePoint(const std::vector<double>& normals, int rank,
                               const std::vector<double>& targets) {
    std::vector<double> m(normals), t(targets);
    for (int col = 0; col < rank; ++col) {
        int pivot = col;
        for (int r = col + 1; r < rank; ++r) {
            if (std::fabs(m[r * rank + col]) > std::fabs(m[pivot * rank + col])) {
                pivot = r;
            }
        }
        for (int k = 0; k < rank; ++k) {
            std::swap(m[col * rank + k], m[pivot * rank + k]);
        }
        std::swap(t[col], t[pivot]);
        for (int r = 0; r < rank; ++r) {
            if (r == col) {
                continue;
            }
            const double f = m[r * rank + col] / m[col * rank + col];
            for (int k = 0; k < rank; ++k) {
                m[r * rank + k] -= f * m[col * rank + k];
            }
            t[r] -= f * t[col];
        }
    }
    std::vector<double> x(rank);
    for (int i = 0; i < rank; ++i) {
        x[i] = t[i] / m[i * rank + i];
    }
    return x;
}

void reflect(const std::vector<double>& normals, int rank, int mirror, const double* in,
             double* out) {
    const double* n = &normals[mirror * rank];
    const double twice = 2 * dotOf(in, n, rank);
    for (int k = 0; k < rank; ++k) {
        out[k] = in[k] - twice * n[k];
    }
}

// Points of length about 1 told apart to a billionth: each kept in the cell of a millionth
// that holds it, and looked for in the cells beside it too when it lies that near their border.
class PointIndex {
  public:
    explicit PointIndex(int dimension) : dimension_(dimension) {}

    // The number of the point, added when it is new.
    std::uint32_t numberOf(const double* p) {
        Key base{};
        double frac[4] = {0, 0, 0, 0};
        for (int k = 0; k < dimension_; ++k) {
            const double f = p[k] / kCell;
            base[k] = static_cast<std::int64_t>(std::floor(f));
            frac[k] = f - std::floor(f);
        }
        for (int combo = 0; combo < 81; ++combo) {
            Key key = base;
            bool wanted = true;
            for (int k = 0, c = combo; k < 4; ++k, c /= 3) {
                const int step = c % 3 - 1;
                wanted = wanted &&
                         (step == 0 ||
                          (k < dimension_ && (step < 0 ? frac[k] < kNear : frac[k] > 1 - kNear)));
                key[k] += step;
            }
            if (!wanted) {
                continue;
            }
            const auto found = cells_.find(key);
            if (found == cells_.end()) {
                continue;
            }
            for (const std::uint32_t i : found->second) {
                double d = 0;
                for (int k = 0; k < dimension_; ++k) {
                    d +=
                        (points_[i * dimension_ + k] - p[k]) * (points_[i * dimension_ + k] - p[k]);
                }
                if (d <= kSame * kSame) {
                    return i;
                }
            }
        }
        const std::uint32_t number = static_cast<std::uint32_t>(points_.size() / dimension_);
        points_.insert(points_.end(), p, p + dimension_);
        cells_[base].push_back(number);
        return number;
    }

    const std::vector<double>& points() const { return points_; }

  private:
    using Key = std::array<std::int64_t, 4>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = 1469598103934665603ULL;
            for (const std::int64_t v : k) {
                h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
            }
            return static_cast<std::size_t>(h);
        }
    };
    static constexpr double kCell = 1e-6;
    static constexpr double kSame = 1e-9;
    static constexpr double kNear = kSame / kCell;

    int dimension_;
    std::vector<double> points_;
    std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> cells_;
};

// The orbit of a point of length 1 under the mirrors: its points, and for each mirror where it
// sends each of them.
struct Orbit {
    std::vector<double> points;
    std::vector<std::vector<std::uint32_t>> moves;
    std::size_t size() const { return moves.empty() ? 0 : moves[0].size(); }
};

Orbit orbitOf(const std::vector<double>& normals, int rank, const std::vector<double>& start) {
    PointIndex index(rank);
    index.numberOf(start.data());
    Orbit orbit;
    orbit.moves.resize(rank);
    double image[4];
    for (std::size_t v = 0; v < index.points().size() / rank; ++v) {
        for (int m = 0; m < rank; ++m) {
            reflect(normals, rank, m, &index.points()[v * rank], image);
            orbit.moves[m].push_back(index.numberOf(image));
        }
    }
    orbit.points = index.points();
    return orbit;
}

// The vertices reached from vertex 0 by the mirrors of the nodes in `mask`, in ascending order.
std::vector<std::uint32_t> closure(const Orbit& orbit, unsigned mask) {
    std::vector<std::uint32_t> reached{0};
    std::vector<bool> seen(orbit.size(), false);
    seen[0] = true;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        for (std::size_t m = 0; m < orbit.moves.size(); ++m) {
            const std::uint32_t w = orbit.moves[m][reached[i]];
            if ((mask >> m & 1U) != 0 && !seen[w]) {
                seen[w] = true;
                reached.push_back(w);
            }
        }
    }
    std::sort(reached.begin(), reached.end());
    return reached;
}

// Every image of a face under the group, each once, in the order found; `round` keeps each one's
// order round it, the others are kept in ascending order.
void faceOrbit(const Orbit& orbit, const std::vector<std::uint32_t>& base, bool round,
               std::vector<std::vector<std::uint32_t>>& out) {
    std::map<std::vector<std::uint32_t>, bool> seen;
    std::vector<std::vector<std::uint32_t>> found{base};
    std::vector<std::uint32_t> key = base;
    std::sort(key.begin(), key.end());
    seen[key] = true;
    for (std::size_t f = 0; f < found.size(); ++f) {
        for (const auto& move : orbit.moves) {
            std::vector<std::uint32_t> image;
            for (const std::uint32_t v : found[f]) {
                image.push_back(move[v]);
            }
            key = image;
            std::sort(key.begin(), key.end());
            if (seen.emplace(key, true).second) {
                found.push_back(round ? image : key);
            }
        }
    }
    out.insert(out.end(), found.begin(), found.end());
}

// Whether each connected piece of the nodes in `mask` holds a ringed one.
bool facePieces(const Chain& chain, unsigned mask) {
    const int rank = static_cast<int>(chain.nodes.size());
    bool ringed = false;
    for (int i = 0; i < rank; ++i) {
        if ((mask >> i & 1U) == 0) {
            continue;
        }
        ringed = ringed || chain.nodes[i] != 'o';
        const bool joined = i + 1 < rank && (mask >> (i + 1) & 1U) != 0 && chain.branches[i] > 2;
        if (!joined) { // the piece ends here
            if (!ringed) {
                return false;
            }
            ringed = false;
        }
    }
    return true;
}

int bitCount(unsigned mask) {
    int n = 0;
    for (; mask != 0; mask &= mask - 1) {
        ++n;
    }
    return n;
}

// The point at distance d[i] from the mirror of each node i.
std::vector<double> wythoffPoint(const std::vector<double>& normals, int rank,
                                 const std::vector<double>& distances) {
    return solvePoint(normals, rank, distances);
}

double lengthOf(const std::vector<double>& p) {
    return std::sqrt(dotOf(p.data(), p.data(), static_cast<int>(p.size())));
}

Orbit unitOrbit(const std::vector<double>& normals, int rank, const std::vector<double>& point) {
    std::vector<double> unit(point);
    const double length = lengthOf(point);
    for (double& x : unit) {
        x /= length;
    }
    Orbit orbit = orbitOf(normals, rank, unit);
    for (double& x : orbit.points) {
        x *= length;
    }
    return orbit;
}

} // namespace

double chainGroupOrder(const std::vector<int>& branches) {
    const Identified id = identify(branches);
    return groupOrder(id.group, branches);
}

namespace {

// The product of the orders of the groups of the pieces the nodes marked `in` make, joined by
// branches above 2.
double piecesOrder(const Chain& chain, const std::vector<bool>& in) {
    const int rank = static_cast<int>(chain.nodes.size());
    double order = 1;
    for (int i = 0; i < rank; ++i) {
        if (!in[i]) {
            continue;
        }
        int j = i;
        while (j + 1 < rank && in[j + 1] && chain.branches[j] > 2) {
            ++j;
        }
        order *= chainGroupOrder(
            std::vector<int>(chain.branches.begin() + i, chain.branches.begin() + j));
        i = j;
    }
    return order;
}

} // namespace

double chainVertexCount(const Chain& chain) {
    std::vector<bool> all(chain.nodes.size(), true), unringed(chain.nodes.size());
    for (std::size_t i = 0; i < chain.nodes.size(); ++i) {
        unringed[i] = chain.nodes[i] == 'o';
    }
    const bool alternated = chain.nodes.find('s') != std::string::npos;
    return piecesOrder(chain, all) / piecesOrder(chain, unringed) / (alternated ? 2 : 1);
}

std::vector<double> chainMirrors(const Chain& chain) {
    const int rank = static_cast<int>(chain.nodes.size());
    std::vector<double> normals(rank * rank, 0.0);
    for (const auto& piece : piecesOf(chain.branches)) {
        const std::vector<int> b(chain.branches.begin() + piece.first,
                                 chain.branches.begin() + piece.second - 1);
        const Identified id = identify(b);
        const std::vector<double> roots = canonicalRoots(id.group, b);
        const int r = piece.second - piece.first;
        for (int k = 0; k < r; ++k) {
            const int from = id.backwards ? r - 1 - k : k;
            const double length = std::sqrt(dotOf(&roots[from * r], &roots[from * r], r));
            for (int c = 0; c < r; ++c) {
                normals[(piece.first + k) * rank + piece.first + c] = roots[from * r + c] / length;
            }
        }
    }
    return normals;
}

Complex wythoffComplex(const Chain& chain) {
    const int rank = static_cast<int>(chain.nodes.size());
    const std::vector<double> normals = chainMirrors(chain);
    std::vector<double> distances(rank);
    for (int i = 0; i < rank; ++i) {
        distances[i] = chain.nodes[i] == 'o' ? 0 : 0.5;
    }
    const Orbit orbit = unitOrbit(normals, rank, wythoffPoint(normals, rank, distances));
    Complex c;
    c.dimension = rank;
    c.points = orbit.points;
    for (unsigned mask = 1; mask < (1U << rank); ++mask) {
        if (!facePieces(chain, mask)) {
            continue;
        }
        const int k = bitCount(mask);
        std::vector<std::uint32_t> base = closure(orbit, mask);
        if (k == 2) {
            roundPolygon(c, base);
        }
        faceOrbit(orbit, base, k == 2, c.elements[k]);
    }
    return c;
}

namespace {

// The vertices next to the point in the polytope with the alternated nodes ringed: each
// alternated node's image of it, and the images of those under the unringed nodes' mirrors.
std::vector<double> neighboursOf(const Chain& chain, const std::vector<double>& normals,
                                 const std::vector<double>& p) {
    const int rank = static_cast<int>(chain.nodes.size());
    std::vector<double> found;
    const auto add = [&](const double* x) {
        for (std::size_t i = 0; i < found.size(); i += rank) {
            double d = 0;
            for (int k = 0; k < rank; ++k) {
                d += (found[i + k] - x[k]) * (found[i + k] - x[k]);
            }
            if (d < 1e-18) {
                return;
            }
        }
        found.insert(found.end(), x, x + rank);
    };
    double image[4];
    for (int i = 0; i < rank; ++i) {
        if (chain.nodes[i] == 's') {
            reflect(normals, rank, i, p.data(), image);
            add(image);
        }
    }
    for (std::size_t n = 0; n < found.size() / rank && found.size() <= 64 * 4; ++n) {
        for (int i = 0; i < rank; ++i) {
            if (chain.nodes[i] == 'o') {
                const std::vector<double> at(found.begin() + n * rank,
                                             found.begin() + (n + 1) * rank);
                reflect(normals, rank, i, at.data(), image);
                add(image);
            }
        }
    }
    return found;
}

// How far the neighbours are from being all the same distance apart: for each pair after the
// first, its squared distance over the first pair's, less 1.
std::vector<double> unevenness(const std::vector<double>& neighbours, int rank) {
    const std::size_t n = neighbours.size() / rank;
    std::vector<double> squared;
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            double d = 0;
            for (int k = 0; k < rank; ++k) {
                const double t = neighbours[a * rank + k] - neighbours[b * rank + k];
                d += t * t;
            }
            squared.push_back(d);
        }
    }
    std::vector<double> out;
    for (std::size_t i = 1; i < squared.size(); ++i) {
        out.push_back(squared[i] / squared[0] - 1);
    }
    return out;
}

struct SnubPoint {
    const Chain& chain;
    const std::vector<double>& normals;
    std::vector<int> alternated; // the s nodes

    // The point at distance 1 from the first s node's mirror and free[k] from the others'.
    std::vector<double> at(const std::vector<double>& free) const {
        const int rank = static_cast<int>(chain.nodes.size());
        std::vector<double> distances(rank, 0.0);
        distances[alternated[0]] = 1;
        for (std::size_t k = 0; k < free.size(); ++k) {
            distances[alternated[k + 1]] = free[k];
        }
        return wythoffPoint(normals, rank, distances);
    }
    std::vector<double> residual(const std::vector<double>& free) const {
        return unevenness(neighboursOf(chain, normals, at(free)),
                          static_cast<int>(chain.nodes.size()));
    }
};

// Gauss-Newton on the unevenness, from all distances 1; false when it does not reach 0 with
// every distance positive.
bool solveSnub(const SnubPoint& snub, std::vector<double>& free) {
    free.assign(snub.alternated.size() - 1, 1.0);
    const std::size_t n = free.size();
    for (int iteration = 0; iteration < 100 && n > 0; ++iteration) {
        const std::vector<double> r = snub.residual(free);
        std::vector<std::vector<double>> jacobian(n);
        for (std::size_t k = 0; k < n; ++k) {
            std::vector<double> moved(free);
            moved[k] += 1e-7;
            const std::vector<double> rk = snub.residual(moved);
            for (std::size_t i = 0; i < r.size(); ++i) {
                jacobian[k].push_back((rk[i] - r[i]) / 1e-7);
            }
        }
        // The normal equations J^T J step = -J^T r, n of them.
        std::vector<double> m(n * n), t(n);
        for (std::size_t a = 0; a < n; ++a) {
            t[a] = -dotOf(jacobian[a].data(), r.data(), static_cast<int>(r.size()));
            for (std::size_t b = 0; b < n; ++b) {
                m[a * n + b] =
                    dotOf(jacobian[a].data(), jacobian[b].data(), static_cast<int>(r.size()));
            }
        }
        const std::vector<double> step = solvePoint(m, static_cast<int>(n), t);
        for (std::size_t k = 0; k < n; ++k) {
            free[k] += std::isfinite(step[k]) ? step[k] : 0;
        }
    }
    for (const double r : snub.residual(free)) {
        if (!(std::fabs(r) < 1e-10)) {
            return false;
        }
    }
    for (const double d : free) {
        if (!(d > 1e-9)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string snubComplex(const Chain& chain, Complex& complex) {
    const int rank = static_cast<int>(chain.nodes.size());
    const std::vector<double> normals = chainMirrors(chain);
    SnubPoint snub{chain, normals, {}};
    for (int i = 0; i < rank; ++i) {
        if (chain.nodes[i] == 's') {
            snub.alternated.push_back(i);
        }
    }
    const std::vector<double> first = snub.at(std::vector<double>(snub.alternated.size() - 1, 1.0));
    if (rank < 2 ||
        neighboursOf(chain, normals, first).size() != static_cast<std::size_t>(rank * rank)) {
        return "its alternation leaves faces that are not regular polygons";
    }
    std::vector<double> free;
    if (!solveSnub(snub, free)) {
        return "no alternation of it has edges all of one length";
    }
    const Orbit orbit = unitOrbit(normals, rank, snub.at(free));
    // Every other vertex: a reflection in an alternated node's mirror goes to the other half.
    std::vector<signed char> half(orbit.size(), -1);
    half[0] = 0;
    std::vector<double> kept;
    for (std::size_t v = 0; v < orbit.size(); ++v) {
        for (int m = 0; m < rank; ++m) {
            const std::uint32_t w = orbit.moves[m][v];
            const signed char side = static_cast<signed char>(half[v] ^ (chain.nodes[m] == 's'));
            if (half[w] < 0) {
                half[w] = side;
            }
        }
        if (half[v] == 0) {
            kept.insert(kept.end(), &orbit.points[v * rank], &orbit.points[v * rank] + rank);
        }
    }
    if (!hullComplex(kept, rank, complex)) {
        return "its alternation is flat";
    }
    if (!equalEdges(complex)) {
        return "no alternation of it has edges all of one length";
    }
    return "";
}
