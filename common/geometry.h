// Points and colours of the viewer: plain single-precision records shared by every subsystem.
#pragma once

struct Matrix5; // the homogeneous matrix (common/matrix5.h)

struct Point3 {
    float x = 0, y = 0, z = 0;

    void set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    void add(float dx, float dy, float dz) {
        x += dx;
        y += dy;
        z += dz;
    }
    void subtract(float dx, float dy, float dz) {
        x -= dx;
        y -= dy;
        z -= dz;
    }
};

inline Point3 operator+(Point3 a, Point3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Point3 operator-(Point3 a, Point3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

struct Point4 {
    float x = 0, y = 0, z = 0, q = 0;

    void set(float newX, float newY, float newZ, float newQ) {
        x = newX;
        y = newY;
        z = newZ;
        q = newQ;
    }
    // The homogeneous column (x, y, z, q, 1) and back; defined beside Matrix5 (matrix5.cpp).
    Matrix5 toColumn() const;
    void fromColumn(Matrix5 m);
};

struct Colour3 {
    float r = 0, g = 0, b = 0;

    void set(float newR, float newG, float newB) {
        r = newR;
        g = newG;
        b = newB;
    }
};
