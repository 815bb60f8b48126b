// The point-mapping kernels of the figure transform. On x86 the project is built for the plain
// instruction set; only the AVX2 kernel below is compiled for AVX2, by a function attribute, and
// it runs only when the CPU reports AVX2. It enables no FMA and the build forbids contraction, so
// both kernels round every product and every partial sum to float in the same order and give the
// same bits. Other targets (ARM, WebAssembly) have the one-point kernel only.
#include "affine/point_map.h"

#include <cmath>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define HM_AVX2_KERNEL 1
#include <immintrin.h>
#else
#define HM_AVX2_KERNEL 0
#endif

namespace {

typedef void (PointMap::*Kernel)(const Point4*, Point4*, int) const;

Kernel chooseKernel() {
    return PointMap::cpuHasAvx2() ? &PointMap::mapPointsAvx2 : &PointMap::mapPointsSse;
}

#if HM_AVX2_KERNEL

// Two points, one per 128-bit half: each half broadcasts its own point's coordinate and runs the
// four rows of that point, exactly as PointMap::operator() does for one.
__attribute__((target("avx2"), always_inline)) inline __m256
mapTwo(__m256 points, __m256 c1, __m256 c2, __m256 c3, __m256 c4, __m256 c5) {
    __m256 sum = _mm256_setzero_ps();
    sum = _mm256_add_ps(sum, _mm256_mul_ps(c1, _mm256_permute_ps(points, 0x00)));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(c2, _mm256_permute_ps(points, 0x55)));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(c3, _mm256_permute_ps(points, 0xaa)));
    sum = _mm256_add_ps(sum, _mm256_mul_ps(c4, _mm256_permute_ps(points, 0xff)));
    // t(i,5) x 1 is t(i,5) itself, bit for bit, so the product by the homogeneous 1 is not formed.
    return _mm256_add_ps(sum, c5);
}

// All ones in each lane of v whose float has every exponent bit set (inf or NaN).
__attribute__((target("avx2"), always_inline)) inline __m256i nonFiniteLanes(__m256 v) {
    const __m256i exponent = _mm256_set1_epi32(0x7f800000);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_castps_si256(v), exponent), exponent);
}

// The AVX2 kernel, with or without the check of what it writes (the check costs two
// instructions on registers already at hand); returns whether all it wrote is finite.
template <bool kCheck>
__attribute__((target("avx2"))) bool avx2Kernel(const PointMap& map, const Point4* from, Point4* to,
                                                int count) {
    // Each column in both halves of a register, one half per point.
    const __m256 c1 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&map.columns[0]));
    const __m256 c2 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&map.columns[1]));
    const __m256 c3 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&map.columns[2]));
    const __m256 c4 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&map.columns[3]));
    const __m256 c5 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&map.columns[4]));
    // A point is four floats, x first; an empty array may come as a null pointer.
    const float* in = reinterpret_cast<const float*>(from);
    float* out = reinterpret_cast<float*>(to);
    __m256i bad = _mm256_setzero_si256();
    int i = 0;
    // Four points a round: two independent chains of sums keep both adders busy.
    for (; i + 4 <= count; i += 4) {
        const __m256 a = mapTwo(_mm256_loadu_ps(in + 4 * i), c1, c2, c3, c4, c5);
        const __m256 b = mapTwo(_mm256_loadu_ps(in + 4 * i + 8), c1, c2, c3, c4, c5);
        _mm256_storeu_ps(out + 4 * i, a);
        _mm256_storeu_ps(out + 4 * i + 8, b);
        if (kCheck) {
            bad = _mm256_or_si256(bad, _mm256_or_si256(nonFiniteLanes(a), nonFiniteLanes(b)));
        }
    }
    if (i + 2 <= count) {
        const __m256 a = mapTwo(_mm256_loadu_ps(in + 4 * i), c1, c2, c3, c4, c5);
        _mm256_storeu_ps(out + 4 * i, a);
        if (kCheck) {
            bad = _mm256_or_si256(bad, nonFiniteLanes(a));
        }
        i += 2;
    }
    bool lastFinite = true;
    if (i < count) {
        to[i] = map(from[i]);
        lastFinite = !kCheck || (std::isfinite(to[i].x) && std::isfinite(to[i].y) &&
                                 std::isfinite(to[i].z) && std::isfinite(to[i].q));
    }
    return !kCheck || (_mm256_testz_si256(bad, bad) && lastFinite);
}

#endif

} // namespace

bool PointMap::cpuHasAvx2() {
#if HM_AVX2_KERNEL
    __builtin_cpu_init();
    // libgcc also checks that the system saves the 256-bit registers before it reports AVX2.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void PointMap::mapPoints(const Point4* from, Point4* to, int count) const {
    static const Kernel kernel = chooseKernel();
    (this->*kernel)(from, to, count);
}

void PointMap::mapPointsSse(const Point4* from, Point4* to, int count) const {
    for (int i = 0; i < count; ++i) {
        to[i] = (*this)(from[i]);
    }
}

bool PointMap::mapPointsFinite(const Point4* from, Point4* to, int count) const {
    static const bool avx2 = cpuHasAvx2();
    return avx2 ? mapPointsFiniteAvx2(from, to, count) : mapPointsFiniteSse(from, to, count);
}

bool PointMap::mapPointsFiniteSse(const Point4* from, Point4* to, int count) const {
    bool finite = true;
    for (int i = 0; i < count; ++i) {
        to[i] = (*this)(from[i]);
        finite = finite && std::isfinite(to[i].x) && std::isfinite(to[i].y) &&
                 std::isfinite(to[i].z) && std::isfinite(to[i].q);
    }
    return finite;
}

#if HM_AVX2_KERNEL

__attribute__((target("avx2"))) void PointMap::mapPointsAvx2(const Point4* from, Point4* to,
                                                             int count) const {
    avx2Kernel<false>(*this, from, to, count);
}

__attribute__((target("avx2"))) bool PointMap::mapPointsFiniteAvx2(const Point4* from, Point4* to,
                                                                   int count) const {
    return avx2Kernel<true>(*this, from, to, count);
}

#else

void PointMap::mapPointsAvx2(const Point4* from, Point4* to, int count) const {
    mapPointsSse(from, to, count);
}

bool PointMap::mapPointsFiniteAvx2(const Point4* from, Point4* to, int count) const {
    return mapPointsFiniteSse(from, to, count);
}

#endif
