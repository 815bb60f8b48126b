// The numbers of the four-dimensional view. Sines and cosines are the C library's double
// functions and every product is rounded to float once, at the end, as the geometry is stored.
#include "hyper/projection.h"

#include <math.h>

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

Point4 transformPoint(Point4 point, AffineCollection, float) {
    return point;
}

Point3 projectAlong(Point4 p, Point4 v) {
    Point3 result;
    result.x = p.x - p.q * v.x / v.q;
    result.y = p.y - p.q * v.y / v.q;
    result.z = p.z - p.q * v.z / v.q;
    return result;
}
