// The numbers of the four-dimensional view. Sines and cosines are the C library's double
// functions and every product is rounded to float once, at the end, as the geometry is stored.
#include "hyper/projection.h"

#include <math.h>

#include <cmath>

#include "common/numeric.h"

float hyperCoordinate(int axis, float a, float b, float c) {
    const double da = a, db = b, dc = c;
    switch (axis) {
    case 1:
        return static_cast<float>(cos(da) * sin(db) * sin(dc));
    case 2:
        return static_cast<float>(sin(da) * sin(db) * sin(dc));
    case 3:
        return static_cast<float>(cos(dc));
    case 4:
        return static_cast<float>(cos(db) * sin(dc));
    default:
        return 0; // no caller asks for another axis
    }
}

Point4 hyperPoint(float a, float b, float c) {
    Point4 p;
    p.set(hyperCoordinate(1, a, b, c), hyperCoordinate(2, a, b, c), hyperCoordinate(3, a, b, c),
          hyperCoordinate(4, a, b, c));
    return p;
}

AngleTrig trigOf(float angle) {
    const double d = angle;
    return {sin(d), cos(d)};
}

Point4 hyperPoint(AngleTrig a, AngleTrig b, AngleTrig c) {
    Point4 p;
    p.set(static_cast<float>(a.cosine * b.sine * c.sine),
          static_cast<float>(a.sine * b.sine * c.sine), static_cast<float>(c.cosine),
          static_cast<float>(b.cosine * c.sine));
    return p;
}

namespace {

// The angle of a sampling index: index times 9 degrees, in radians.
float sampleAngle(int index) {
    return degreesToRadians(static_cast<float>(index * kAngleStepDegrees));
}

} // namespace

HypermeridianSampler::HypermeridianSampler() {
    for (int i = 0; i <= kStripCount; ++i) {
        longitude[i] = trigOf(sampleAngle(i));
    }
    for (int k = 0; k < kRowCount; ++k) {
        colatitude[k] = trigOf(sampleAngle(k));
    }
    second = trigOf(sampleAngle(kSecondAngleIndex));
}

namespace {

bool finiteImage(double x, double y, double z, Point3& image) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(fz)) {
        return false;
    }
    image.set(fx, fy, fz);
    return true;
}

} // namespace

bool projectAlongChecked(Point4 p, Point4 v, Point3& image) {
    const Point3 r = projectAlong(p, v);
    return finiteImage(r.x, r.y, r.z, image);
}

bool projectPerspective(Point4 p, float eyeQ, Point3& image) {
    const double e = eyeQ;
    const double depth = e - static_cast<double>(p.q);
    if (depth == 0 || !std::isfinite(depth)) {
        return false;
    }
    return finiteImage(p.x * e / depth, p.y * e / depth, p.z * e / depth, image);
}

bool projectStereographic(Point4 p, Point3& image) {
    return projectPerspective(p, 1.0f, image);
}
