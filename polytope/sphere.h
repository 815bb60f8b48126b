// Points put on the unit 3-sphere, and a polytope's edges drawn along its great circles, so that
// a stereographic image shows each edge as the circular arc it is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "polytope/faces.h"

// out[i] = in[i] / |in[i]|, the length taken in double precision and each coordinate divided in
// double and rounded to float once. A point at the origin has no such image and is copied as it
// is; the result is the number of the first, or count when there is none. in and out may be the
// same array.
std::size_t scaleToUnitSphere(const Point4* in, Point4* out, std::size_t count);

// How far from the unit sphere an arc's ends may lie.
constexpr double kOnUnitSphere = 1e-6;

enum class ArcProblem {
    None,
    OffSphere, // an end's length differs from 1 by more than kOnUnitSphere
    Antipodal, // the ends are opposite: no one great circle runs through them
};

struct ArcsResult {
    ArcProblem problem = ArcProblem::None;
    std::size_t edge = 0;     // the edge (its number in `edges`) with the problem
    std::uint32_t vertex = 0; // for OffSphere: the end that is off the sphere
    double length = 0;        // and its length
};

// For each edge in order, the pieces + 1 points that cut the shorter arc of the great circle
// through its ends into `pieces` parts of equal angle, the ends themselves first and last:
// edges.size() * (pieces + 1) points in out, which must have room for them. The points between
// are sin((1 - t) a) / sin(a) * u + sin(t a) / sin(a) * v for the angle a between the ends u
// and v and t = k / pieces, in double precision, rounded to float once.
ArcsResult greatCircleArcs(const Point4* vertices, const std::vector<Edge>& edges, int pieces,
                           Point4* out);

// kOnUnitSphere as the programs write it ("1e-06"), in their help and messages.
std::string onUnitSphereText();
// `text` with its "@ON_SPHERE@" (which it must hold) replaced by onUnitSphereText(): how a
// program's help names the tolerance without writing its figure twice.
std::string withOnUnitSphereText(std::string text);
// The words of an arc's problem that the programs' messages share: for Antipodal, "its ends are
// opposite points of the unit sphere, joined by no one great circle"; for OffSphere, "lies L from
// the origin, not within 1e-06 of the unit sphere" with the end's length L to nine digits.
std::string antipodalText();
std::string offSphereText(double length);
