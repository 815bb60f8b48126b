// Orbit, placing the eye, pan and zoom of the scene view. The mix of float and double steps is
// deliberate: the eye coordinates in the trace are reproducible only with exactly these roundings.
#include <math.h>

#include "common/drag_steps.h"
#include "common/numeric.h"
#include "view/scene_view.h"

double elevationLimit() {
    const float halfPi = kPi / 2.0f;
    return static_cast<double>(halfPi) - 0.01;
}

float SceneView::distance() const {
    const float dx = eye.x - center.x;
    const float dy = eye.y - center.y;
    const float dz = eye.z - center.z;
    const float firstTwo = square(dx) + square(dy);
    const double all = static_cast<double>(firstTwo) + static_cast<double>(square(dz));
    return static_cast<float>(sqrt(all));
}

void SceneView::orbit(OrbitAngles& angles, float dx, float dy) {
    const float r = distance();
    float& azimuth = angles.azimuth;
    float& elevation = angles.elevation;
    azimuth = static_cast<float>(azimuth + dx / static_cast<double>(kOrbitPixelsPerRadian));
    elevation = static_cast<float>(elevation + dy / static_cast<double>(kOrbitPixelsPerRadian));

    const double limit = elevationLimit();
    if (elevation > limit) {
        elevation = static_cast<float>(limit);
    }
    if (elevation < -limit) {
        elevation = static_cast<float>(-limit);
    }

    // The double overloads of the C library on purpose: the float ones round differently.
    const double cosElevation = cos(static_cast<double>(elevation));
    eye.x = static_cast<float>(center.x + r * cosElevation * cos(-static_cast<double>(azimuth)));
    eye.z = static_cast<float>(center.z + r * cosElevation * sin(-static_cast<double>(azimuth)));
    eye.y = static_cast<float>(center.y + r * sin(-static_cast<double>(elevation)));
}

void SceneView::placeEye(OrbitAngles& angles, float distance) {
    // An orbit by nothing keeps the distance and turns the eye to the angles.
    eye.set(center.x + distance, center.y, center.z);
    orbit(angles, 0, 0);
}

void SceneView::pan(int dx, int dy, int dz) {
    const float sx = static_cast<float>(dx) / 10.0f;
    const float sy = static_cast<float>(dy) / 10.0f;
    const float sz = static_cast<float>(dz) / 10.0f;
    center.add(sx, sy, sz);
    eye.add(sx, sy, sz);
}

void SceneView::zoom(int percent) {
    const float r = distance();
    const float p = static_cast<float>(percent);
    const float next = r - p * r / 100.0f;
    if (!(next > 1 && next < 550)) {
        return;
    }
    eye.x -= p * (eye.x - center.x) / 100.0f;
    eye.y -= p * (eye.y - center.y) / 100.0f;
    eye.z -= p * (eye.z - center.z) / 100.0f;
}
