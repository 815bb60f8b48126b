// The numbers of the four-dimensional view. Sines and cosines are the C library's double
// functions and every product is rounded to float once, at the end, as the geometry is stored.
#include "hyper/projection.h"

#include <math.h>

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

float sampleAngle(int index) {
    return degreesToRadians(static_cast<float>(index * kAngleStepDegrees));
}

HypermeridianSampler::HypermeridianSampler() {
    for (int i = 0; i <= kStripCount; ++i) {
        longitude[i] = trigOf(sampleAngle(i));
    }
    for (int k = 0; k < kRowCount; ++k) {
        colatitude[k] = trigOf(sampleAngle(k));
    }
    second = trigOf(sampleAngle(kSecondAngleIndex));
}
