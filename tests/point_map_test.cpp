// The point-mapping kernels of the figure transform, each held bit for bit to the full product
// multiply(t, p.toColumn()) on random matrices and points, awkward values among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "affine/figure.h"
#include "affine/point_map.h"
#include "tests/support/rows.h"

namespace {

// Mostly ordinary values, with signed zeros (0 + -0 is +0, which the kernels must keep),
// infinities (inf x 0 makes NaN), subnormals and values near overflow mixed in. No NaN goes in:
// when two NaNs meet, which one comes out is up to the operand order the compiler picks, and no
// one relies on a NaN's payload.
float awkwardValue(std::mt19937& random) {
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f,
                              -0.0f,
                              inf,
                              -inf,
                              std::numeric_limits<float>::denorm_min(),
                              -1e-40f,
                              std::numeric_limits<float>::max(),
                              -3e38f,
                              1,
                              -1};
    const int pick = std::uniform_int_distribution<int>(0, 39)(random);
    if (pick < 10) {
        return specials[pick];
    }
    return std::uniform_real_distribution<float>(-100, 100)(random);
}

// Only signed zeros and units: every product is +-0 or +-1, so whole rows of -0 products turn
// up often, and only the sum's starting 0 makes them +0.
float zeroOrUnit(std::mt19937& random) {
    const float values[] = {0.0f, -0.0f, -0.0f, 1, -1};
    return values[std::uniform_int_distribution<int>(0, 4)(random)];
}

Matrix5 randomMatrix(std::mt19937& random, float (*value)(std::mt19937&) = awkwardValue) {
    Matrix5 t;
    for (float& entry : t.m) {
        entry = value(random);
    }
    return t;
}

Point4 fullProduct(const Matrix5& t, Point4 p) {
    Point4 mapped;
    mapped.fromColumn(multiply(t, p.toColumn()));
    return mapped;
}

bool sameBits(const Point4& a, const Point4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

typedef void (PointMap::*Kernel)(const Point4*, Point4*, int) const;

// Runs a kernel over arrays of every length from 0 to 9 and the full 90 (so every tail of the
// wide kernel is taken), checks every point against the full product and that the slot after
// the last one is left alone.
void expectFullProduct(Kernel kernel) {
    std::mt19937 random(16);
    const int counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kGroupCapacity};
    for (int round = 0; round < 300; ++round) {
        float (*value)(std::mt19937&) = round % 3 == 0 ? zeroOrUnit : awkwardValue;
        const Matrix5 t = randomMatrix(random, value);
        const PointMap map(t);
        for (int count : counts) {
            std::vector<Point4> from(count), to(count + 1);
            for (Point4& p : from) {
                p.set(value(random), value(random), value(random), value(random));
            }
            Point4 untouched;
            untouched.set(-7, -7, -7, -7);
            to[count] = untouched;
            (map.*kernel)(from.data(), to.data(), count);
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(testing::Message()
                             << "round " << round << ", point " << i << " of " << count);
                EXPECT_TRUE(sameBits(to[i], fullProduct(t, from[i])));
            }
            EXPECT_TRUE(sameBits(to[count], untouched)) << "round " << round << ", " << count;
        }
    }
}

TEST(PointMapKernels, FourFloatKernelIsTheFullProductBitForBit) {
    expectFullProduct(&PointMap::mapPointsSse);
}

TEST(PointMapKernels, AvxKernelIsTheFullProductBitForBit) {
    if (!PointMap::cpuHasAvx2()) {
        GTEST_SKIP() << "this CPU has no AVX2";
    }
    expectFullProduct(&PointMap::mapPointsAvx2);
}

typedef bool (PointMap::*CheckedKernel)(const Point4*, Point4*, int) const;

// The checked kernels write what the full product gives and say whether all of it is finite, as
// std::isfinite finds each coordinate of the full product; the awkward values overflow and make
// NaN often, in any point of a quad, a pair or the last single one.
void expectCheckedFullProduct(CheckedKernel kernel) {
    std::mt19937 random(30);
    const int counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kGroupCapacity};
    int finiteRuns = 0, otherRuns = 0;
    for (int round = 0; round < 300; ++round) {
        // Mostly plain values, so that finite runs come up too, with one awkward point placed
        // anywhere.
        const Matrix5 t = randomMatrix(random, zeroOrUnit);
        const PointMap map(t);
        for (int count : counts) {
            std::vector<Point4> from(count), to(count);
            for (Point4& p : from) {
                p.set(zeroOrUnit(random), zeroOrUnit(random), zeroOrUnit(random),
                      zeroOrUnit(random));
            }
            if (count > 0 && round % 2 == 0) {
                from[std::uniform_int_distribution<int>(0, count - 1)(random)].set(
                    awkwardValue(random), awkwardValue(random), awkwardValue(random),
                    awkwardValue(random));
            }
            bool finite = true;
            for (int i = 0; i < count; ++i) {
                const Point4 want = fullProduct(t, from[i]);
                finite = finite && std::isfinite(want.x) && std::isfinite(want.y) &&
                         std::isfinite(want.z) && std::isfinite(want.q);
            }
            const bool said = (map.*kernel)(from.data(), to.data(), count);
            EXPECT_EQ(said, finite) << "round " << round << ", " << count << " points";
            (finite ? finiteRuns : otherRuns)++;
            for (int i = 0; i < count; ++i) {
                EXPECT_TRUE(sameBits(to[i], fullProduct(t, from[i])))
                    << "round " << round << ", point " << i << " of " << count;
            }
        }
    }
    EXPECT_GT(finiteRuns, 100);
    EXPECT_GT(otherRuns, 100);
}

TEST(PointMapKernels, CheckedFourFloatKernelSaysWhetherAllIsFinite) {
    expectCheckedFullProduct(&PointMap::mapPointsFiniteSse);
}

TEST(PointMapKernels, CheckedAvxKernelSaysWhetherAllIsFinite) {
    if (!PointMap::cpuHasAvx2()) {
        GTEST_SKIP() << "this CPU has no AVX2";
    }
    expectCheckedFullProduct(&PointMap::mapPointsFiniteAvx2);
}

struct KernelRow {
    const char* name;
    Kernel kernel;
};
HM_ROW_PRINTS_ITS_NAME(KernelRow)

class KernelCountTest : public testing::TestWithParam<KernelRow> {};

TEST_P(KernelCountTest, NoPointsForACountOfZeroOrLess) {
    const Kernel kernel = GetParam().kernel;
    if (kernel == &PointMap::mapPointsAvx2 && !PointMap::cpuHasAvx2()) {
        GTEST_SKIP() << "this CPU has no AVX2";
    }
    const PointMap map([] {
        Matrix5 t;
        t.setIdentity();
        return t;
    }());
    Point4 from[2], to[2];
    from[0].set(1, 2, 3, 4);
    from[1].set(5, 6, 7, 8);
    for (int count : {0, -1, -90}) {
        to[0].set(-7, -7, -7, -7);
        (map.*kernel)(from, to, count);
        EXPECT_EQ(to[0].x, -7) << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KernelCountTest,
                         testing::Values(KernelRow{"four floats", &PointMap::mapPointsSse},
                                         KernelRow{"avx2", &PointMap::mapPointsAvx2},
                                         KernelRow{"this CPU's", &PointMap::mapPoints}),
                         RowName());

// The transform as the toolkit runs it, on whichever kernel this CPU gets: groups of uneven
// lengths map point for point as the full product does, and every slot past a count is zero.
TEST(PointMapKernels, TransformedFigureMatchesTheFullProductAndZeroesUnusedSlots) {
    std::mt19937 random(4);
    static Figure source;
    source = Figure{};
    source.groupCount = 7;
    source.extra = 0x5eed;
    const int lengths[] = {90, 1, 0, 3, 89, -2, 6};
    for (int g = 0; g < kFigureCapacity; ++g) {
        PointGroup& group = source.groups[g];
        group.pointCount = g < 7 ? lengths[g] : 90; // groups past the count must not be mapped
        for (Point4& p : group.points) {
            p.set(awkwardValue(random), awkwardValue(random), awkwardValue(random),
                  awkwardValue(random));
        }
        group.trailing[0] = static_cast<std::uint32_t>(g);
    }
    AffineTransform t;
    t.reset();
    t.total = randomMatrix(random);
    static Figure result;
    result = source.transformed(t);
    EXPECT_EQ(result.groupCount, 7);
    EXPECT_EQ(result.extra, 0x5eedu);
    const Point4 zero{};
    for (int g = 0; g < kFigureCapacity; ++g) {
        const PointGroup& from = source.groups[g];
        const PointGroup& to = result.groups[g];
        const int used = g < 7 ? (lengths[g] > 0 ? lengths[g] : 0) : 0;
        if (g < 7) {
            EXPECT_EQ(to.pointCount, lengths[g]);
            EXPECT_EQ(to.trailing[0], static_cast<std::uint32_t>(g));
        } else {
            EXPECT_EQ(to.pointCount, 0);
        }
        for (int i = 0; i < kGroupCapacity; ++i) {
            SCOPED_TRACE(testing::Message() << "group " << g << ", point " << i);
            EXPECT_TRUE(
                sameBits(to.points[i], i < used ? fullProduct(t.total, from.points[i]) : zero));
        }
    }
}

} // namespace
