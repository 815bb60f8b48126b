// The polytope window's numbers without GL: the rotation and its re-orthonormalisation, the
// rules of keys, drags and the steady motions, the projections, the colour scale, the shown
// polytope's centring and the command line. Expected values are worked by hand (cos 5 degrees
// and the like from their decimal expansions) or composed here in another way.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "hypermeridian-polytope/options.h"
#include "hypermeridian-polytope/polytope_scene.h"
#include "hypermeridian-polytope/polytope_state.h"
#include "hypermeridian-polytope/rotation.h"
#include "hypermeridian-polytope/shown_polytope.h"
#include "tests/support/input_files.h"
#include "tests/support/rows.h"

namespace {

// The expected matrices are built from these literals instead of calls to std::cos, so an error in
// how the code under test turns degrees into radians cannot cancel out against the same error
// here.
constexpr double kCos5 = 0.99619469809174553; // cos 5 degrees
constexpr double kSin5 = 0.08715574274765817;
constexpr double kCos1 = 0.99984769515639124; // cos 1 degree
constexpr double kSin1 = 0.01745240643728351;

// The matrix whose (i, j) entry is written out, all others those of the identity.
Rotation4 withEntries(int i, int j, double c, double s) {
    // With s positive, column i becomes c at i and s at j, so the matrix carries axis i toward
    // axis j when it acts on a column. For example withEntries(0, 1, kCos5, kSin5) sends x to (cos
    // 5, sin 5, 0, 0). The two axes must differ, or the four writes would land on one entry.
    Rotation4 r = identityRotation();
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

// The checks do not stop at the first failure, so one run reports every wrong entry, numbered from
// 1. A tolerance of 0 asks for equal values and is used where the rotation must not have been
// touched at all.
void expectNear(const Rotation4& a, const Rotation4& b, double tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "entry " << i + 1 << "," << j + 1;
        }
    }
}

// --- The rotation ---

struct PlaneRow {
    // Besides naming the row, this is the text planeName must return, so it cannot be reworded
    // freely.
    const char* name;
    Plane plane;
    // The order carries the sign: a positive angle turns first toward second, and swapping the two
    // would negate both sines.
    int first, second; // the axes, 0 .. 3
};
HM_ROW_PRINTS_ITS_NAME(PlaneRow)

class PlaneTest : public testing::TestWithParam<PlaneRow> {};

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaneTest,
    testing::Values(PlaneRow{"x-y", Plane::XY, 0, 1}, PlaneRow{"x-z", Plane::XZ, 0, 2},
                    PlaneRow{"x-q", Plane::XQ, 0, 3}, PlaneRow{"y-z", Plane::YZ, 1, 2},
                    PlaneRow{"y-q", Plane::YQ, 1, 3}, PlaneRow{"z-q", Plane::ZQ, 2, 3}),
    RowName());

TEST_P(PlaneTest, TurnsTheFirstAxisTowardTheSecond) {
    const PlaneRow& c = GetParam();
    EXPECT_STREQ(planeName(c.plane), c.name);
    // No axis has index -1, so planeAxes has to write both outputs for the checks to pass.
    int i = -1, j = -1;
    planeAxes(c.plane, i, j);
    EXPECT_EQ(i, c.first);
    EXPECT_EQ(j, c.second);
    expectNear(planeRotation(c.plane, 5 * M_PI / 180), withEntries(c.first, c.second, kCos5, kSin5),
               1e-15);
    // A quarter turn takes the first axis to the second and the second to minus the first.
    float axis[4] = {0, 0, 0, 0};
    axis[c.first] = 1;
    const Point4 p =
        turnPoint(planeRotation(c.plane, M_PI / 2), p4(axis[0], axis[1], axis[2], axis[3]));
    const float got[4] = {p.x, p.y, p.z, p.q};
    // One coordinate must be 1 and the other three 0, which also catches a turn that leaks into an
    // axis outside the plane. The tolerance is wider than for the matrix because the point's
    // coordinates are read as floats.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[k], k == c.second ? 1 : 0, 1e-7) << k;
    }
    EXPECT_NEAR(determinant(planeRotation(c.plane, 0.3)), 1, 1e-15);
}

// The two planes share the x axis on purpose. Turns in planes with no axis in common, such as x-y
// and z-q, commute, so they could not tell one order from the other.
TEST(RotationTest, ATurnActsAfterWhatTheRotationDoes) {
    // x-y then x-q, a quarter each: x goes to y, which x-q leaves; the other order takes x to q.
    const Rotation4 yFirst =
        turned(turned(identityRotation(), Plane::XY, M_PI / 2), Plane::XQ, M_PI / 2);
    const Rotation4 qFirst =
        turned(turned(identityRotation(), Plane::XQ, M_PI / 2), Plane::XY, M_PI / 2);
    const Point4 a = turnPoint(yFirst, p4(1, 0, 0, 0)), b = turnPoint(qFirst, p4(1, 0, 0, 0));
    EXPECT_NEAR(a.y, 1, 1e-7);
    EXPECT_NEAR(b.q, 1, 1e-7);
    // The product is b first: (P_xq P_xy) x = P_xq y = y.
    expectNear(product(planeRotation(Plane::XQ, M_PI / 2), planeRotation(Plane::XY, M_PI / 2)),
               yFirst, 1e-15);
}

TEST(RotationTest, StaysARotationAfterAnyNumberOfSteps) {
    // The fixed seed repeats the run with one standard library, but the distributions may draw
    // other values in another one. The bounds below therefore have to hold for whatever planes and
    // angles come up.
    std::mt19937 random(37);
    std::uniform_int_distribution<int> plane(0, kPlaneCount - 1);
    std::uniform_real_distribution<double> angle(-0.2, 0.2);
    Rotation4 r = identityRotation();
    // Rounding in a bare chain of this many products would pile up step by step. The bound of
    // 1e-14, some 45 times the double epsilon, holds only because turned() brings its result back
    // to a rotation each time.
    for (int step = 0; step < 100000; ++step) {
        r = turned(r, static_cast<Plane>(plane(random)), angle(random));
    }
    EXPECT_LT(orthonormalityError(r), 1e-14);
    EXPECT_NEAR(determinant(r), 1, 1e-14);
}

TEST(RotationTest, ReorthonormalisingGivesBackARotationNearTheMatrix) {
    // A rotation grown by 1 % and sheared a little: the rows come back to length 1, at right
    // angles, on the same side (determinant +1), and near where they were.
    Rotation4 bent = planeRotation(Plane::YZ, 0.4);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            bent.m[i][j] *= 1.01;
        }
    }
    // A y-z turn leaves the x row alone, so that row is (1.01, 0, 0, 0) before this line and
    // (1.01, 0.003, 0, 0) after it. Scaled to length 1 its second entry is about 0.00297. Freeing
    // the later rows of it moves their entries by less than that, hence the tolerance of 0.004
    // below.
    bent.m[0][1] += 0.003;
    const Rotation4 back = reorthonormalised(bent);
    EXPECT_LT(orthonormalityError(back), 1e-15);
    EXPECT_NEAR(determinant(back), 1, 1e-15);
    expectNear(back, planeRotation(Plane::YZ, 0.4), 0.004);
    // The first row keeps its direction; the second is freed of the first.
    EXPECT_NEAR(back.m[0][1] / back.m[0][0], 0.003 / 1.01, 1e-12);
    // And a turn of a bent matrix is a rotation again.
    EXPECT_LT(orthonormalityError(turned(bent, Plane::XQ, 0.1)), 1e-15);
}

TEST(RotationTest, DeterminantOfAReflectionIsMinusOne) {
    Rotation4 r = identityRotation();
    r.m[2][2] = -1;
    // Equality is exact here and below because the entries are only 0, 1 and -1, which multiply
    // and add without rounding.
    EXPECT_EQ(determinant(r), -1);
    // (x, y, z, q) -> (y, z, q, x): an odd permutation of four.
    Rotation4 cycle{};
    // The matrix starts all zero, so these four ones make a pure permutation. A cycle of four is
    // three swaps, which gives -1. Applied twice it swaps x with z and y with q, two swaps, which
    // gives +1.
    cycle.m[0][1] = cycle.m[1][2] = cycle.m[2][3] = cycle.m[3][0] = 1;
    EXPECT_EQ(determinant(cycle), -1);
    EXPECT_EQ(determinant(product(cycle, cycle)), 1);
}

// --- Keys, drags and the steady motions ---

struct TurnKeyRow {
    const char* name;
    unsigned char key;
    int first, second;
    // The sign multiplies the sine alone, since the cosine is the same for both directions. Lower
    // case keys have 1, upper case keys -1.
    int sign;
    Plane plane;
};
HM_ROW_PRINTS_ITS_NAME(TurnKeyRow)

class TurnKeyTest : public testing::TestWithParam<TurnKeyRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, TurnKeyTest,
                         testing::Values(TurnKeyRow{"u x-y", 'u', 0, 1, 1, Plane::XY},
                                         TurnKeyRow{"U x-y back", 'U', 0, 1, -1, Plane::XY},
                                         TurnKeyRow{"i x-z", 'i', 0, 2, 1, Plane::XZ},
                                         TurnKeyRow{"I x-z back", 'I', 0, 2, -1, Plane::XZ},
                                         TurnKeyRow{"o y-z", 'o', 1, 2, 1, Plane::YZ},
                                         TurnKeyRow{"O y-z back", 'O', 1, 2, -1, Plane::YZ},
                                         TurnKeyRow{"j x-q", 'j', 0, 3, 1, Plane::XQ},
                                         TurnKeyRow{"J x-q back", 'J', 0, 3, -1, Plane::XQ},
                                         TurnKeyRow{"k y-q", 'k', 1, 3, 1, Plane::YQ},
                                         TurnKeyRow{"K y-q back", 'K', 1, 3, -1, Plane::YQ},
                                         TurnKeyRow{"l z-q", 'l', 2, 3, 1, Plane::ZQ},
                                         TurnKeyRow{"L z-q back", 'L', 2, 3, -1, Plane::ZQ}),
                         RowName());

TEST_P(TurnKeyTest, TurnsByFiveDegreesInItsPlane) {
    const TurnKeyRow& c = GetParam();
    PolytopeState before = startPolytopeState();
    // The state starts with a plane other than the key's, so the check on lastPlane passes only if
    // the key press wrote it. The x-y rows need z-q for this because the usual choice is x-y
    // itself.
    before.lastPlane = c.plane == Plane::XY ? Plane::ZQ : Plane::XY;
    const PolytopeState after = afterKey(before, c.key);
    // Five degrees with the float pi, as every angle in degrees is converted.
    expectNear(after.rotation, withEntries(c.first, c.second, kCos5, c.sign * kSin5), 1e-8);
    EXPECT_EQ(after.lastPlane, c.plane);
    EXPECT_EQ(after.lastSign, c.sign);
    EXPECT_EQ(after.turning, 0);
    // A second press composes on the left: two presses are ten degrees.
    const double cos10 = 0.98480775301220806, sin10 = 0.17364817766693035;
    // The float pi is about 8.7e-8 too large, which shifts five degrees by about 2.4e-9 radians
    // and ten by about 4.9e-9. Both stay inside the 1e-8 allowed.
    expectNear(afterKey(after, c.key).rotation,
               withEntries(c.first, c.second, cos10, c.sign * sin10), 1e-8);
}

struct KeyRow {
    // The start of the name matters: KeyTest expects takesKey to be false exactly for names
    // beginning with "unbound", so a new row for an ignored key must be named that way.
    const char* name;
    // This and showSectionBefore are the only fields a row sets before the key is pressed; the
    // rest of the state is the starting one. The columns after the key are all expected results.
    float hBefore;
    int showSectionBefore;
    unsigned char key;
    float h;
    int showSection;
    Projection projection;
    int showFaces, showHelp, quit;
};
HM_ROW_PRINTS_ITS_NAME(KeyRow)

std::vector<KeyRow> keyRows() {
    // P is the projection the window starts with, so a row ending in it says that the key leaves
    // the projection alone.
    const Projection P = Projection::Perspective;
    // One press moves h by 0.05 and the result is held within -1 and 1: 0.98 + 0.05 = 1.03 becomes
    // 1. A press of plus also shows a hidden section, while the '0' row puts h back to 0 and
    // leaves the section shown.
    return {
        {"p parallel", 0, 0, 'p', 0, 0, Projection::Parallel, 0, 0, 0},
        {"P parallel", 0, 0, 'P', 0, 0, Projection::Parallel, 0, 0, 0},
        {"s shows the section", 0.3f, 0, 's', 0.3f, 1, P, 0, 0, 0},
        {"s hides it", 0.3f, 1, 's', 0.3f, 0, P, 0, 0, 0},
        {"S as s", 0.3f, 0, 'S', 0.3f, 1, P, 0, 0, 0},
        {"plus raises h and shows", 0.3f, 0, '+', 0.35f, 1, P, 0, 0, 0},
        {"equals as plus", 0.3f, 1, '=', 0.35f, 1, P, 0, 0, 0},
        {"minus lowers h", 0.3f, 1, '-', 0.25f, 1, P, 0, 0, 0},
        {"underscore as minus", 0.3f, 1, '_', 0.25f, 1, P, 0, 0, 0},
        {"plus stops at 1", 0.98f, 1, '+', 1, 1, P, 0, 0, 0},
        {"minus stops at minus 1", -0.98f, 1, '-', -1, 1, P, 0, 0, 0},
        {"f faces", 0, 0, 'f', 0, 0, P, 1, 0, 0},
        {"F faces", 0, 0, 'F', 0, 0, P, 1, 0, 0},
        {"h help", 0, 0, 'h', 0, 0, P, 0, 1, 0},
        {"H help", 0, 0, 'H', 0, 0, P, 0, 1, 0},
        {"0 h back to 0", 0.4f, 1, '0', 0, 1, P, 0, 0, 0},
        {"q quits", 0, 0, 'q', 0, 0, P, 0, 0, 1},
        {"Q quits", 0, 0, 'Q', 0, 0, P, 0, 0, 1},
        {"Esc quits", 0, 0, 27, 0, 0, P, 0, 0, 1},
        {"unbound x", 0.1f, 0, 'x', 0.1f, 0, P, 0, 0, 0},
        {"unbound 9", 0.1f, 0, '9', 0.1f, 0, P, 0, 0, 0},
    };
}

class KeyTest : public testing::TestWithParam<KeyRow> {};

TEST_P(KeyTest, ChangesWhatItsRowSays) {
    const KeyRow& c = GetParam();
    PolytopeState before = startPolytopeState();
    before.h = c.hBefore;
    before.showSection = c.showSectionBefore;
    const PolytopeState after = afterKey(before, c.key);
    // Adding 0.05f to 0.3f need not give the very float written as 0.35f, so the comparison allows
    // a few units in the last place.
    EXPECT_FLOAT_EQ(after.h, c.h);
    EXPECT_EQ(after.showSection, c.showSection);
    EXPECT_EQ(after.projection, c.projection);
    EXPECT_EQ(after.showFaces, c.showFaces);
    EXPECT_EQ(after.showHelp, c.showHelp);
    EXPECT_EQ(after.quit, c.quit);
    expectNear(after.rotation, identityRotation(), 0);
    // A key the window does not take draws no frame.
    EXPECT_EQ(takesKey(c.key), std::string(c.name).rfind("unbound", 0) != 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyTest, testing::ValuesIn(keyRows()), RowName());

TEST(PolytopeStateTest, ProjectionKeyCyclesThroughTheThree) {
    // The key functions return the new state and leave their argument as it was, so each press has
    // to be assigned back for the cycle to advance.
    PolytopeState s = startPolytopeState();
    EXPECT_EQ(s.projection, Projection::Perspective);
    s = afterKey(s, 'p');
    EXPECT_EQ(s.projection, Projection::Parallel);
    s = afterKey(s, 'p');
    EXPECT_EQ(s.projection, Projection::Stereographic);
    s = afterKey(s, 'p');
    EXPECT_EQ(s.projection, Projection::Perspective);
    EXPECT_STREQ(projectionName(Projection::Stereographic), "stereographic");
}

TEST(PolytopeStateTest, TakesThePlaneMotionAndArrowKeysOnly) {
    // The hex escape has to stay last in its string, because it would swallow any hexadecimal
    // digit written after it.
    for (const char* keys : {"uiojklUIOJKL", " wWpPsS+=-_fF0hHqQ\x1b"}) {
        // The walk ends at the terminating zero, so the zero byte is never tried here; it is among
        // the refused keys below.
        for (const char* k = keys; *k != 0; ++k) {
            EXPECT_TRUE(takesKey(static_cast<unsigned char>(*k))) << *k;
        }
    }
    for (const unsigned char k : {'a', 'x', 'z', '1', 'v', '\0', '\r'}) {
        EXPECT_FALSE(takesKey(k)) << static_cast<int>(k);
    }
    EXPECT_TRUE(takesSpecialKey(GLUT_KEY_UP));
    EXPECT_TRUE(takesSpecialKey(GLUT_KEY_DOWN));
    EXPECT_FALSE(takesSpecialKey(GLUT_KEY_LEFT));
    EXPECT_FALSE(takesSpecialKey(GLUT_KEY_SHIFT_L)); // freeglut's Shift, before an upper case
}

TEST(PolytopeStateTest, ArrowsMoveHAsPlusAndMinus) {
    // The state is never reassigned in this test, so each arrow starts again from h = 0 with the
    // section hidden.
    PolytopeState s = startPolytopeState();
    EXPECT_FLOAT_EQ(afterSpecialKey(s, GLUT_KEY_UP).h, 0.05f);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_UP).showSection, 1);
    EXPECT_FLOAT_EQ(afterSpecialKey(s, GLUT_KEY_DOWN).h, -0.05f);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_LEFT).h, 0);
    EXPECT_EQ(afterSpecialKey(s, GLUT_KEY_LEFT).showSection, 0);
}

TEST(PolytopeStateTest, SpaceTurnsSteadilyInTheLastPlaneUsed) {
    // This key leaves a turn of five degrees behind as well as the plane and the sign that the
    // space key then picks up.
    PolytopeState s = afterKey(startPolytopeState(), 'K'); // y-q, the other way
    s = afterKey(s, ' ');
    EXPECT_EQ(s.turning, 1);
    // The token goes up when a motion starts from rest. It stays at 1 while a plane key is pressed
    // during the turn, and becomes 2 only after a stop and a new start.
    EXPECT_EQ(s.timerToken, 1);
    const Rotation4 before = s.rotation;
    s = afterTimerStep(s, QRange{});
    // The expected matrix is composed onto the saved rotation, so only the single one-degree step
    // is being measured. The step multiplies on the left, as a key press does, and its negative
    // sine comes from the upper case key.
    expectNear(s.rotation, product(withEntries(1, 3, kCos1, -kSin1), before), 1e-8);
    // Another plane key goes on turning, in its own plane from then on.
    s = afterKey(s, 'u');
    EXPECT_EQ(s.turning, 1);
    EXPECT_EQ(s.timerToken, 1);
    const Rotation4 keyed = s.rotation;
    s = afterTimerStep(s, QRange{});
    expectNear(s.rotation, product(withEntries(0, 1, kCos1, kSin1), keyed), 1e-8);
    // Space again stops it: a late timer step changes nothing.
    s = afterKey(s, ' ');
    EXPECT_EQ(s.turning, 0);
    const Rotation4 stopped = s.rotation;
    // A timer step can still arrive after the motion has been stopped. It must leave the rotation
    // exactly as it was, hence the tolerance of 0.
    expectNear(afterTimerStep(s, QRange{}).rotation, stopped, 0);
    // Started again, the timer is a new one.
    EXPECT_EQ(afterKey(s, ' ').timerToken, 2);
}

TEST(PolytopeStateTest, SweepRunsBetweenTheLowestAndHighestQAndBack) {
    PolytopeState s = afterKey(startPolytopeState(), 'w');
    EXPECT_EQ(s.sweeping, 1);
    EXPECT_EQ(s.showSection, 1);
    EXPECT_EQ(s.timerToken, 1);
    // The range is narrower than -1 to 1, so a turn at 0.5 can only come from the range and not
    // from the limit h has in any case.
    const QRange range{-0.5f, 0.5f};
    s = afterTimerStep(s, range);
    EXPECT_FLOAT_EQ(s.h, 0.02f);
    for (int i = 0; i < 24; ++i) {
        s = afterTimerStep(s, range);
    }
    EXPECT_FLOAT_EQ(s.h, 0.5f); // 25 steps of 0.02, held at the top
    EXPECT_EQ(s.sweepSign, -1);
    s = afterTimerStep(s, range);
    EXPECT_FLOAT_EQ(s.h, 0.48f);
    // Coming down from 0.48 to -0.5 takes about 49 steps of 0.02. The remaining ones climb again
    // to roughly -0.28, so after 60 steps the sign is positive and h is clear of the bottom.
    for (int i = 0; i < 60; ++i) {
        s = afterTimerStep(s, range);
    }
    EXPECT_EQ(s.sweepSign, 1); // turned at -0.5
    EXPECT_GT(s.h, -0.5f);
    // A steady turn alongside needs no second timer; an h key takes over from the sweep.
    PolytopeState both = afterKey(s, ' ');
    EXPECT_EQ(both.timerToken, 1);
    both = afterKey(both, '+');
    EXPECT_EQ(both.sweeping, 0);
    EXPECT_EQ(both.turning, 1);
    // A range wider than the circumradius still keeps h within it.
    PolytopeState wide = afterKey(startPolytopeState(), 'w');
    // One step would take h to 1.01. The range would allow that, so the 1 expected below comes
    // from the limit on h itself.
    wide.h = 0.99f;
    EXPECT_FLOAT_EQ(afterTimerStep(wide, QRange{-3, 3}).h, 1);
}

TEST(PolytopeStateTest, ZeroResetsTurnHMotionAndCamera) {
    const PolytopeState start = startPolytopeState();
    // Each thing the reset has to undo is set up first: a turned rotation, a steady turn, a sweep,
    // a moved camera and a value of h.
    PolytopeState s = afterKey(afterKey(afterKey(start, 'j'), ' '), 'w');
    // The press must come before the motion, since it gives the button and the position from which
    // the next movement is measured.
    s = afterMouse(s, GLUT_LEFT_BUTTON, 100, 100);
    s = afterMotion(s, 160, 130);
    s.h = 0.4f;
    s = afterKey(s, '0');
    expectNear(s.rotation, identityRotation(), 0);
    EXPECT_EQ(s.h, 0);
    EXPECT_EQ(s.turning, 0);
    EXPECT_EQ(s.sweeping, 0);
    // The camera is compared exactly, so the reset has to restore the starting values themselves;
    // orbiting back by the opposite amount could leave a rounding error.
    EXPECT_EQ(s.view.eye.x, start.view.eye.x);
    EXPECT_EQ(s.view.eye.y, start.view.eye.y);
    EXPECT_EQ(s.view.eye.z, start.view.eye.z);
    EXPECT_EQ(s.angles.azimuth, start.angles.azimuth);
}

TEST(PolytopeStateTest, StartCameraLooksAtTheMiddleFromDistanceFour) {
    const PolytopeState s = startPolytopeState();
    // The eye is given by an azimuth of 2.2 and an elevation of -0.5 radians, with y pointing up.
    // The negative elevation puts it above the middle: about (-2.07, 1.92, 2.84), whose squares
    // add up to 16.
    const double r = 4, ce = std::cos(-0.5f);
    EXPECT_NEAR(s.view.eye.x, r * ce * std::cos(2.2f), 1e-5);
    EXPECT_NEAR(s.view.eye.z, r * ce * std::sin(2.2f), 1e-5);
    EXPECT_NEAR(s.view.eye.y, -r * std::sin(-0.5f), 1e-5);
    EXPECT_EQ(s.view.showAxes, 0);
    expectNear(s.rotation, identityRotation(), 0);
    EXPECT_EQ(s.projection, Projection::Perspective);
}

TEST(PolytopeStateTest, MiddleDragTurnsInXQThenYQByThePointersMovement) {
    PolytopeState s = afterMouse(startPolytopeState(), GLUT_MIDDLE_BUTTON, 100, 100);
    const Point3 eye = s.view.eye;
    // Window y grows downward, so going from 100 to 80 is 20 up. At 200 pixels to the radian the
    // drag turns by 0.15 in x-q and then by 0.1 in y-q, which is why y-q is the last plane
    // afterwards.
    s = afterMotion(s, 130, 80); // 30 right, 20 up
    const Rotation4 want =
        product(planeRotation(Plane::YQ, 20.0 / 200), planeRotation(Plane::XQ, 30.0 / 200));
    expectNear(s.rotation, want, 1e-15);
    EXPECT_EQ(s.lastPlane, Plane::YQ);
    EXPECT_EQ(s.lastSign, 1);
    EXPECT_EQ(s.view.eye.x, eye.x); // the camera stays
    // Left and down turn the other ways; a move along one axis only turns in its plane.
    s = afterMotion(s, 110, 80);
    expectNear(s.rotation, product(planeRotation(Plane::XQ, -20.0 / 200), want), 1e-15);
    EXPECT_EQ(s.lastPlane, Plane::XQ);
    EXPECT_EQ(s.lastSign, -1);
}

TEST(PolytopeStateTest, LeftDragOrbitsAndRightDragZoomsAsTheViewer) {
    PolytopeState s = afterMouse(startPolytopeState(), GLUT_LEFT_BUTTON, 100, 100);
    s = afterMotion(s, 140, 90);
    SceneView view = startPolytopeState().view;
    OrbitAngles angles = startPolytopeState().angles;
    // The amounts are the old position minus the new one: 100 - 140 = -40 across and 100 - 90 = 10
    // down. The results can be compared exactly because the same method runs on the same starting
    // values.
    view.orbit(angles, -40, 10);
    EXPECT_EQ(s.view.eye.x, view.eye.x);
    EXPECT_EQ(s.view.eye.y, view.eye.y);
    EXPECT_EQ(s.angles.azimuth, angles.azimuth);
    expectNear(s.rotation, identityRotation(), 0);
    // A press of another button takes over the drag without a release in between, and sets a new
    // reference position. From there 20 pixels up bring the eye to 0.8 of its distance.
    s = afterMouse(s, GLUT_RIGHT_BUTTON, 100, 100);
    const float before = s.view.distance();
    s = afterMotion(s, 100, 80);
    EXPECT_NEAR(s.view.distance(), before * 0.8, 1e-5);
}

// --- Projections and colours ---

struct ProjectionRow {
    const char* name;
    Projection projection;
    Point4 p;
    // False means the point has no image, and the expected coordinates are then not read. That
    // covers a divisor of zero (q = 2 in perspective, q = 1 in stereographic), and also a finite
    // image too far out: 0.01 / (1 - 0.99995) is about 200.
    bool has;
    // In the parallel row with q = 0.5, x is 1 - 0.5 * 0.6 = 0.7. In the stereographic row with q
    // = -0.8, x is 0.6 / 1.8 = 1 / 3.
    double x, y, z;
};
HM_ROW_PRINTS_ITS_NAME(ProjectionRow)

class ProjectionTest : public testing::TestWithParam<ProjectionRow> {};

// By hand: perspective c * 2 / (2 - q); parallel c - q * v_c along (0.6, 0.4, 0.2, 1);
// stereographic c / (1 - q).
INSTANTIATE_TEST_SUITE_P(
    Rows, ProjectionTest,
    testing::Values(
        ProjectionRow{"perspective near side", Projection::Perspective, p4(0.5f, -0.25f, 0.1f, 1),
                      true, 1, -0.5, 0.2},
        ProjectionRow{"perspective far side", Projection::Perspective, p4(0.5f, 0, 0, -2), true,
                      0.25, 0, 0},
        ProjectionRow{"perspective eye", Projection::Perspective, p4(1, 1, 1, 2), false, 0, 0, 0},
        ProjectionRow{"parallel", Projection::Parallel, p4(1, 1, 1, 0.5f), true, 0.7, 0.8, 0.9},
        ProjectionRow{"parallel middle", Projection::Parallel, p4(0.25f, 0, 0, 0), true, 0.25, 0,
                      0},
        ProjectionRow{"stereographic", Projection::Stereographic, p4(0.6f, 0, 0, -0.8f), true,
                      1.0 / 3, 0, 0},
        ProjectionRow{"stereographic pole", Projection::Stereographic, p4(0, 0, 0, 1), false, 0, 0,
                      0},
        ProjectionRow{"stereographic beyond reach", Projection::Stereographic,
                      p4(0.01f, 0, 0, 0.99995f), false, 0, 0, 0}),
    RowName());

TEST_P(ProjectionTest, GivesTheImageOrNone) {
    const ProjectionRow& c = GetParam();
    // No row expects a 7, so a projection that returns true without writing the image fails the
    // checks.
    Point3 image{7, 7, 7};
    EXPECT_EQ(projectTurned(c.projection, c.p, image), c.has);
    if (c.has) {
        EXPECT_NEAR(image.x, c.x, 1e-6);
        EXPECT_NEAR(image.y, c.y, 1e-6);
        EXPECT_NEAR(image.z, c.z, 1e-6);
    }
}

struct ColourRow {
    const char* name;
    float q;
    Colour3 want;
};
HM_ROW_PRINTS_ITS_NAME(ColourRow)

class ColourTest : public testing::TestWithParam<ColourRow> {};

INSTANTIATE_TEST_SUITE_P(Rows, ColourTest,
                         testing::Values(ColourRow{"minus 1 cold", -1, kColdColour},
                                         ColourRow{"0 middle", 0, kMiddleColour},
                                         ColourRow{"plus 1 warm", 1, kWarmColour},
                                         ColourRow{"half way up", 0.5f, {0.95f, 0.625f, 0.5f}},
                                         ColourRow{
                                             "a quarter down", -0.25f, {0.7125f, 0.7875f, 0.925f}},
                                         ColourRow{"below held", -3, kColdColour},
                                         ColourRow{"above held", 2, kWarmColour},
                                         ColourRow{"NaN the middle", NAN, kMiddleColour}),
                         RowName());

TEST_P(ColourTest, RunsFromColdThroughTheMiddleToWarm) {
    const ColourRow& c = GetParam();
    const Colour3 got = colourAlongQ(c.q);
    EXPECT_NEAR(got.r, c.want.r, 1e-6);
    EXPECT_NEAR(got.g, c.want.g, 1e-6);
    EXPECT_NEAR(got.b, c.want.b, 1e-6);
}

TEST(ColourTest, FadesTowardTheBackgroundAndIsLitFromTheEye) {
    // The share is what is left of the colour, 0.3, and the background supplies the other 0.7.
    const Colour3 f = faded(kWarmColour, kFadeShare);
    EXPECT_NEAR(f.r, 1 * 0.3 + 0.1 * 0.7, 1e-6);
    EXPECT_NEAR(f.b, 0.1 * 0.3 + 0.12 * 0.7, 1e-6);
    const Colour3 white{1, 1, 1};
    // A face square to the line of sight at full light, whichever side is seen; one seen
    // edge-on at the ambient light only; one at 60 degrees half way between.
    const Point3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    // Swapping b and c reverses the triangle's normal, so the pair of checks requires the size of
    // the cosine to count and not its sign.
    EXPECT_NEAR(lit(white, a, b, c, Point3{0, 0, 5}).r, 1, 1e-6);
    EXPECT_NEAR(lit(white, a, c, b, Point3{0, 0, 5}).r, 1, 1e-6);
    EXPECT_NEAR(lit(white, a, b, c, Point3{0, 5, 0}).r, kAmbient, 1e-6);
    // Seen from corner a at the origin, (0, sqrt 3, 1) has length 2 and makes a cosine of 1/2 with
    // the face's normal along z. The light is 0.35 + 0.65 * 0.5 = 0.675.
    EXPECT_NEAR(lit(white, a, b, c, Point3{0, std::sqrt(3.0f), 1}).g, 0.35 + 0.65 * 0.5, 1e-6);
    // A triangle of no area takes the ambient light.
    EXPECT_NEAR(lit(white, a, b, b, Point3{0, 0, 5}).r, kAmbient, 1e-6);
}

// --- The shown polytope ---

TEST(ShownPolytopeTest, CentresAndScalesToCircumradiusOne) {
    // A square of side 4 at (10, 10, 10, 10): its corners come to (+-1, +-1, 0, 0) / sqrt 2.
    PointSet set;
    // The centre is (10, 10, 10, 10) and each corner lies 2 sqrt 2 from it, so an offset of 2
    // becomes 2 / (2 sqrt 2) = 1 / sqrt 2.
    set.points = {p4(8, 8, 10, 10), p4(12, 8, 10, 10), p4(12, 12, 10, 10), p4(8, 12, 10, 10)};
    set.faceVertices = {0, 1, 2, 3};
    // Each entry is the index just past a face's last corner in faceVertices, so a single 4 makes
    // one face of all four corners.
    set.faceEnds = {4};
    ShownPolytope shown;
    std::string problem;
    ASSERT_TRUE(shownFromPointSet(set, "square", shown, problem)) << problem;
    const float a = static_cast<float>(1 / std::sqrt(2.0));
    EXPECT_EQ(shown.polytope.vertices[0].x, -a);
    EXPECT_EQ(shown.polytope.vertices[2].y, a);
    EXPECT_EQ(shown.polytope.vertices[1].z, 0);
    EXPECT_EQ(shown.polytope.vertices[3].q, 0);
    // The edges come from the face's outline, including the one that closes it from 3 back to 0.
    // Each is listed with its smaller vertex first, and the list is sorted.
    EXPECT_EQ(shown.polytope.edges, (std::vector<Edge>{{0, 1}, {0, 3}, {1, 2}, {2, 3}}));
    EXPECT_EQ(shown.name, "square");
}

TEST(ShownPolytopeTest, RefusesWhatCannotBeShown) {
    PointSet set;
    // Three equal points without a face fail on both counts, and the message shows that the faces
    // are checked before the size.
    set.points = {p4(1, 1, 1, 1), p4(1, 1, 1, 1), p4(1, 1, 1, 1)};
    ShownPolytope shown;
    std::string problem;
    EXPECT_FALSE(shownFromPointSet(set, "x", shown, problem));
    EXPECT_EQ(problem, "the polytope has no faces");
    set.faceVertices = {0, 1, 2};
    set.faceEnds = {3};
    EXPECT_FALSE(shownFromPointSet(set, "x", shown, problem));
    EXPECT_EQ(problem, "the polytope has no size");
    // The centre is (0, 1e38, 0, 0), so the first point is offset by (3, -1) * 1e38. The square of
    // that length is about 1e77, far beyond the largest float, so the scaling has to be done in a
    // wider type or in another order.
    set.points = {p4(3e38f, 0, 0, 0), p4(-3e38f, 0, 0, 0), p4(0, 3e38f, 0, 0)};
    EXPECT_TRUE(shownFromPointSet(set, "x", shown, problem)) << problem;
    EXPECT_NEAR(shown.polytope.vertices[0].x, 0.948683, 1e-6); // (3, -1) / sqrt 10 from the centre
}

// --- The command line ---

struct OptionRow {
    const char* name;
    // These are the arguments after the program name, which the test puts in front itself.
    std::vector<std::string> words;
    PolytopeOptions::Action action;
    std::string off, polytope, problem;
    // The program name is part of this list. It is compared only when the action is Show.
    std::vector<std::string> glut;
};
HM_ROW_PRINTS_ITS_NAME(OptionRow)

class OptionsTest : public testing::TestWithParam<OptionRow> {};

std::vector<OptionRow> optionRows() {
    using A = PolytopeOptions::Action;
    const std::vector<std::string> none{"prog"};
    // The default polytope gives way as soon as --off is read, so those rows expect an empty name.
    // A second polytope is refused without replacing the first. Help ends the parsing, so
    // "--nonsense" after "-h" is no error, while a file named before it is kept.
    return {
        {"nothing: the tesseract", {}, A::Show, "", "tesseract", "", none},
        {"off file", {"--off", "a.off"}, A::Show, "a.off", "", "", none},
        {"a name", {"--polytope", "24-cell"}, A::Show, "", "24-cell", "", none},
        {"GLUT options pass in order",
         {"-display", ":3", "--off", "a.off", "-sync", "-geometry", "10x10"},
         A::Show,
         "a.off",
         "",
         "",
         {"prog", "-display", ":3", "-sync", "-geometry", "10x10"}},
        {"help", {"--off", "a.off", "--help"}, A::Help, "a.off", "", "", none},
        {"a diagram", {"--polytope", "x5o x6o"}, A::Show, "", "x5o x6o", "", none},
        {"h is help", {"-h", "--nonsense"}, A::Help, "", "", "", none},
        {"version", {"--version"}, A::Version, "", "", "", none},
        {"off without a file", {"--off"}, A::Usage, "", "", "--off needs a value", none},
        {"display without a value", {"-display"}, A::Usage, "", "", "-display needs a value", none},
        {"two polytopes",
         {"--off", "a.off", "--polytope", "5-cell"},
         A::Usage,
         "a.off",
         "",
         "one polytope only: --polytope or --off, once",
         none},
        {"a word", {"a.off"}, A::Usage, "", "", "unknown argument a.off", none},
        {"an unknown option", {"--offf", "a"}, A::Usage, "", "", "unknown argument --offf", none},
        {"a control byte escaped",
         {"-\x1b[2J"},
         A::Usage,
         "",
         "",
         "unknown argument -\\x1b[2J",
         none},
    };
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionsTest, testing::ValuesIn(optionRows()), RowName());

TEST_P(OptionsTest, TakesItsOwnAndPassesGlutsOptions) {
    const OptionRow& c = GetParam();
    std::vector<std::string> words{"prog"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    // The pointers go into the strings' own storage, so all words have to be in the vector first:
    // growing it later could move them. The vector must also live as long as the parsed options
    // are read.
    for (std::string& w : words) {
        argv.push_back(&w[0]);
    }
    // Unlike the array main receives, this one has no null pointer after the last word. A trailing
    // "--off" must therefore be recognised from the count alone.
    const PolytopeOptions o = parsePolytopeOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(o.action, c.action);
    EXPECT_EQ(o.offFile, c.off);
    EXPECT_EQ(o.polytope, c.polytope);
    EXPECT_EQ(o.problem, c.problem);
    std::vector<std::string> glut;
    // The arguments are pointers, so they are copied into strings to compare their text and not
    // their addresses.
    for (char* w : o.glutArguments) {
        glut.push_back(w);
    }
    if (c.action == PolytopeOptions::Action::Show) {
        EXPECT_EQ(glut, c.glut);
    }
}

} // namespace
