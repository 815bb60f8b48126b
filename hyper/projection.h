// Sampling of the unit 3-sphere, the transform stage and the parallel projection into 3-space.
#pragma once

#include "common/affine_collection.h"
#include "common/geometry.h"

struct Segment4 {
    Point4 origin;
    Point4 tip;
};

// Axis 1..4 is x, y, z, q of the hyperspherical point with angles a, b, c (radians).
float hyperCoordinate(int axis, float a, float b, float c);
Point4 hyperPoint(float a, float b, float c);

// The sine and cosine of one angle, in double as the C library gives them. A frame takes them
// once per angle and builds every sample from the table, which gives the same floats as
// hyperPoint: the products are the same doubles in the same order.
struct AngleTrig {
    double sine;
    double cosine;
};
AngleTrig trigOf(float angle);
Point4 hyperPoint(AngleTrig a, AngleTrig b, AngleTrig c);

// Every sample passes through here on its way to the projection. The viewer's collection is
// always empty and the stage hands the point back as it came. Inline so that the by-value
// collection, which the stage never reads, costs no copy per vertex.
inline Point4 transformPoint(Point4 point, AffineCollection, float) {
    return point;
}

// Slides the point along the direction until q is zero and drops q. A direction with q = 0 is
// not guarded: the quotients become inf or NaN and go on as they are. Each term is p.q times
// the component, over v.q, subtracted from the point's component, all in float.
inline Point3 projectAlong(Point4 p, Point4 v) {
    Point3 result;
    result.x = p.x - p.q * v.x / v.q;
    result.y = p.y - p.q * v.y / v.q;
    result.z = p.z - p.q * v.z / v.q;
    return result;
}

// The projections offered beside projectAlong by the command-line tool (and the Python module).
// Each gives the image of p in the space q = 0 as x, y, z, and says whether p has one: false,
// `image` untouched, when it has none or when a coordinate of the image is not a finite float (a
// non-finite p, or an image beyond the range of a float), so that no caller writes inf or NaN.

// projectAlong, refused where it would give a coordinate that is not finite (v.q = 0 included).
bool projectAlongChecked(Point4 p, Point4 v, Point3& image);

// The central projection from the eye (0, 0, 0, eyeQ) onto q = 0: where the line from the eye
// through p meets that space. Each coordinate is c * eyeQ / (eyeQ - p.q), formed in double as
// (c * eyeQ) / (eyeQ - p.q) and rounded to float once: the product of two floats is exact in
// double, and so is the difference unless the two lie more than 29 binary orders apart, so the
// result is the float nearest the exact quotient. A point with p.q = eyeQ (the eye among them)
// has no image: its line runs parallel to q = 0. An eyeQ of 0 takes every image to the origin.
bool projectPerspective(Point4 p, float eyeQ, Point3& image);

// The stereographic projection of the unit 3-sphere from its pole (0, 0, 0, 1) onto q = 0:
// c / (1 - p.q) for c = x, y, z, which is projectPerspective(p, 1, image) with its rounding. A
// point off the sphere gets the same central projection from the pole; the pole has no image.
bool projectStereographic(Point4 p, Point3& image);

// The hypermeridian's sampling: angles in 9-degree steps, 41 longitudes (0 to 360 degrees, one
// strip each), the second angle fixed at step 6 (54 degrees), 21 rows of colatitude (0 to 180
// degrees); each strip visits (a, c), (a', c), (a, c) for every row.
constexpr int kAngleStepDegrees = 9;
constexpr int kStripCount = 41;
constexpr int kRowCount = 21;
constexpr int kSecondAngleIndex = 6;
constexpr int kStripVertices = 3 * kRowCount;

// The samples of the hypermeridian, with the sine and cosine of every angle taken once. Longitude
// index 41 (369 degrees) is there for the last strip's spurs.
struct HypermeridianSampler {
    AngleTrig longitude[kStripCount + 1];
    AngleTrig colatitude[kRowCount];
    AngleTrig second;

    HypermeridianSampler();
    // P(a, b, c) with a at longitude index i (0..41) and c at row k (0..20).
    Point4 sample(int i, int k) const { return hyperPoint(longitude[i], second, colatitude[k]); }
};
