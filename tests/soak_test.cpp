// Input soak: a seeded, reproducible stream of random events through the three handlers on a
// no-op GL. After every event the camera must be sound: elevation inside its limits, the eye at
// a distance from the center between 1 and 550 (up to float rounding), everything finite, and
// one frame drawn for each drag and key event.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "common/trace.h"
#include "testing/gl_recorder.h"
#include "view/scene_view.h"

namespace {

unsigned soakSeed() {
    const char* text = std::getenv("HM_SOAK_SEED");
    return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261222u;
}

int soakEvents() {
    const char* text = std::getenv("HM_SOAK_EVENTS");
    return text ? std::atoi(text) : 100000;
}

bool finite(const Point3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

float largest(const Point3& a, const Point3& b) {
    return std::fmax(std::fmax(std::fmax(std::fabs(a.x), std::fabs(a.y)), std::fabs(a.z)),
                     std::fmax(std::fmax(std::fabs(b.x), std::fabs(b.y)), std::fabs(b.z)));
}

TEST(InputSoak, RandomEventsKeepTheCameraSound) {
    const unsigned seed = soakSeed();
    const int events = soakEvents();
    std::printf("input soak: seed %u, %d events (HM_SOAK_SEED and HM_SOAK_EVENTS set them)\n", seed,
                events);
    std::FILE* quiet = std::fopen("/dev/null", "w");
    ASSERT_NE(quiet, nullptr);
    traceStream = quiet;
    rec::setRecording(false);
    rec::reset();
    viewerState = ViewerState{};
    initScene();

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 2), button(0, 4), state(0, 1), byte(0, 255);
    // Mostly near the window, sometimes far outside it, as a pointer grabbed by a drag can go.
    std::uniform_int_distribution<int> near(-50, 850), far(-100000, 100000), pick(0, 9);
    auto coordinate = [&] { return pick(random) == 0 ? far(random) : near(random); };

    const float limit = static_cast<float>(elevationLimit());
    int frames = 0;
    for (int n = 0; n < events; ++n) {
        const int what = kind(random);
        if (what == 0) {
            const int b = button(random), s = state(random);
            const int x = coordinate(), y = coordinate();
            onMouse(b, s, x, y);
        } else if (what == 1) {
            const int x = coordinate(), y = coordinate();
            onMotion(x, y);
            ++frames;
        } else {
            onKeyboard(static_cast<unsigned char>(byte(random)), coordinate(), coordinate());
            ++frames;
        }
        const SceneView& v = viewerState.view;
        const float r = v.distance();
        const float slack = 8 * FLT_EPSILON * largest(v.eye, v.center) + 550 * FLT_EPSILON;
        const bool sound = elevation <= limit && elevation >= -limit && finite(v.eye) &&
                           finite(v.center) && r > 1 - slack && r < 550 + slack &&
                           rec::swapCount() == frames;
        if (!sound) {
            ADD_FAILURE() << "seed " << seed << ", event " << n << " (kind " << what
                          << "): elevation " << elevation << ", distance " << r << ", eye ("
                          << v.eye.x << ", " << v.eye.y << ", " << v.eye.z << "), center ("
                          << v.center.x << ", " << v.center.y << ", " << v.center.z << "), frames "
                          << rec::swapCount() << " of " << frames;
            break;
        }
    }
    traceStream = stdout;
    std::fclose(quiet);
    rec::setRecording(true);
}

} // namespace
