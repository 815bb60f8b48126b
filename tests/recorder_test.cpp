// The recording GL itself: the faults it must count, and its replay of the matrix stack, on
// which the drawing tests rely.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testing/gl_recorder.h"
#include "tests/support/rows.h"

namespace {

// Runs short GL call sequences from tables against the recorder and reads back what it kept. The
// recorder's state is global, so each test starts with rec::reset(), which keeps faults, stack
// levels and batches of an earlier test out of its own checks. The misuse tables are read first as
// a count, then as the exact messages. The transform table draws one point and compares where the
// replayed matrix puts it, and the last test checks what remains when recording is off.
struct MisuseRow {
    const char* name;
    std::function<void()> draw;
    int misuse;
};
HM_ROW_PRINTS_ITS_NAME(MisuseRow)

std::vector<MisuseRow> misuseRows() {
    return {
        {"balanced drawing",
         [] {
             glPushMatrix();
             glBegin(GL_LINES);
             glColor3f(1, 0, 0);
             glVertex3d(0, 0, 0);
             glEnd();
             glPopMatrix();
         },
         0},
        {"matrix call inside a batch",
         [] {
             glBegin(GL_LINES);
             glTranslated(1, 0, 0);
             glEnd();
         },
         1},
        {"line width inside a batch",
         [] {
             glBegin(GL_LINES);
             glLineWidth(2);
             glEnd();
         },
         1},
        {"pop below the caller", [] { glPopMatrix(); }, 1},
        {"unended batch", [] { glBegin(GL_LINE_STRIP); }, 1},
        {"batch inside a batch",
         [] {
             // Two begins and one end make a single fault: the inner glBegin is counted, and the
             // one glEnd still closes the batch, so no unended batch is added.
             glBegin(GL_LINES);
             glBegin(GL_LINES);
             glEnd();
         },
         1},
        {"end without begin", [] { glEnd(); }, 1},
        {"vertex outside a batch", [] { glVertex3d(1, 2, 3); }, 1},
    };
}

class MisuseCountTest : public testing::TestWithParam<MisuseRow> {};

TEST_P(MisuseCountTest, CountsMisuse) {
    const MisuseRow& c = GetParam();
    // The switch is global like the rest, so it is set here instead of relying on what ran before.
    rec::setRecording(true);
    rec::reset();
    c.draw();
    // The unended batch row makes no call after its glBegin, so the count must take in a batch
    // still open at the moment of asking.
    EXPECT_EQ(rec::misuse(), c.misuse);
}

INSTANTIATE_TEST_SUITE_P(Rows, MisuseCountTest, testing::ValuesIn(misuseRows()), RowName());

struct MisuseNameRow {
    const char* name;
    std::function<void()> draw;
    // The full messages in the order they are reported, each the call's name, a colon and the
    // fault; empty for a sound sequence.
    std::vector<std::string> names;
};
HM_ROW_PRINTS_ITS_NAME(MisuseNameRow)

std::vector<MisuseNameRow> misuseNameRows() {
    return {
        {"none",
         [] {
             glPushMatrix();
             glPopMatrix();
         },
         {}},
        {"matrix call inside a batch",
         [] {
             glBegin(GL_LINES);
             glRotated(90, 0, 0, 1);
             glEnd();
         },
         {"glRotated: a matrix, state or text call between glBegin and glEnd"}},
        {"text inside a batch",
         [] {
             glBegin(GL_LINES);
             glRasterPos2i(1, 2);
             glEnd();
         },
         {"glRasterPos2i: a matrix, state or text call between glBegin and glEnd"}},
        {"batch inside a batch",
         [] {
             glBegin(GL_LINES);
             glBegin(GL_LINES);
             glEnd();
         },
         {"glBegin: glBegin inside a batch"}},
        {"end without begin", [] { glEnd(); }, {"glEnd: glEnd without glBegin"}},
        {"vertex outside a batch",
         [] { glVertex3d(1, 2, 3); },
         {"glVertex3d: glVertex3d outside a batch"}},
        {"push beyond the stack",
         [] {
             // One message for 32 pushes means that 31 fit above the base level, a stack of 32
             // matrices with the current one counted. Levels still pushed at the end are no
             // misuse.
             for (int i = 0; i < 32; ++i) {
                 glPushMatrix();
             }
         },
         {"glPushMatrix: glPushMatrix beyond the stack's depth"}},
        {"pop below the caller",
         [] { glPopMatrix(); },
         {"glPopMatrix: glPopMatrix below the caller's level"}},
        {"unended batch, after an earlier misuse",
         [] {
             // The stray glEnd must not hide what follows: the batch opened after it is still
             // tracked and its message comes last.
             glEnd();
             glBegin(GL_LINE_STRIP);
         },
         {"glEnd: glEnd without glBegin", "glBegin: a batch that glEnd never ended"}},
    };
}

class MisuseNameTest : public testing::TestWithParam<MisuseNameRow> {};

TEST_P(MisuseNameTest, NamesEachMisuseWithItsCall) {
    const MisuseNameRow& c = GetParam();

    rec::setRecording(true);
    rec::reset();
    c.draw();
    // The three queries follow each other with no reset between them, so asking must not change
    // the answer: an unended batch is still reported once in the count and once in the report.
    EXPECT_EQ(rec::misuses(), c.names);
    EXPECT_EQ(rec::misuse(), static_cast<int>(c.names.size()));
    // Builds the expected report by joining the messages with "; ", with no separator before the
    // first; with no misuse the report is the word "none".
    std::string report;
    for (const std::string& name : c.names) {
        report += (report.empty() ? "" : "; ") + name;
    }
    EXPECT_EQ(rec::misuseReport(), c.names.empty() ? "none" : report);
}

INSTANTIATE_TEST_SUITE_P(Rows, MisuseNameTest, testing::ValuesIn(misuseNameRows()), RowName());

TEST(Recorder, PopBelowTheMarkedCallerLevelIsMisuse) {
    rec::reset();
    glPushMatrix();
    // Makes depth 1 the floor. The inner push and pop go 1, 2, 1 and are fine; the next pop would
    // go to 0, so it is counted and not carried out, which leaves the depth at 1.
    rec::markCallerLevel();
    glPushMatrix();
    glPopMatrix();
    EXPECT_EQ(rec::misuse(), 0);
    glPopMatrix();
    EXPECT_EQ(rec::misuse(), 1);
    EXPECT_EQ(rec::depth(GL_MODELVIEW), 1);
}

TEST(Recorder, StacksArePerMatrixMode) {
    rec::reset();
    // This projection level is still there at the pop below. One depth shared by both modes would
    // let that pop through and the count would stay 0.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(rec::depth(GL_PROJECTION), 1);
    EXPECT_EQ(rec::depth(GL_MODELVIEW), 0);
    glPopMatrix(); // the model-view stack has nothing to pop
    EXPECT_EQ(rec::misuse(), 1);
}

// Each transform multiplies on the right: the last one given acts first on the vertex.
struct TransformRow {
    const char* name;
    std::function<void()> transform;
    // The vertex as passed to glVertex3d, and where the current matrix must place it.
    std::array<double, 3> from, to;
};
HM_ROW_PRINTS_ITS_NAME(TransformRow)

std::vector<TransformRow> transformRows() {
    // The turn about y gives its axis as (0, 2, 0), so the axis has to be brought to unit length
    // first; otherwise (0, 0, 1) would not land on (1, 0, 0).
    return {
        {"translate", [] { glTranslated(1, 2, 3); }, {1, 1, 1}, {2, 3, 4}},
        {"quarter turn about z", [] { glRotated(90, 0, 0, 1); }, {1, 0, 0}, {0, 1, 0}},
        {"quarter turn about x", [] { glRotated(90, 1, 0, 0); }, {0, 1, 0}, {0, 0, 1}},
        {"quarter turn about y", [] { glRotated(90, 0, 2, 0); }, {0, 0, 1}, {1, 0, 0}},
        {"scale", [] { glScaled(2, -1, 0.5); }, {1, 1, 1}, {2, -1, 0.5}},
        {"translate then turn",
         [] {
             // The turn takes (1, 0, 0) to (0, 1, 0) and the translation then moves it to (1, 1,
             // 0). Multiplied the other way round, the point would go to (2, 0, 0) and end at (0,
             // 2, 0).
             glTranslated(1, 0, 0);
             glRotated(90, 0, 0, 1);
         },
         {1, 0, 0},
         {1, 1, 0}},
        {"load identity forgets",
         [] {
             glTranslated(5, 5, 5);
             glLoadIdentity();
         },
         {1, 2, 3},
         {1, 2, 3}},
    };
}

class ReplayedTransformTest : public testing::TestWithParam<TransformRow> {};

TEST_P(ReplayedTransformTest, ReplaysTransformsOntoVertices) {
    const TransformRow& c = GetParam();
    // The rows neither push nor pop, so without this a translation from one row would still act on
    // the next.
    rec::reset();
    c.transform();
    glBegin(GL_POINTS);
    glVertex3d(c.from[0], c.from[1], c.from[2]);
    glEnd();
    const rec::Vertex& v = rec::batches()[0].vertices[0];
    // The given coordinates are stored untouched and compare exactly. The placed ones get a
    // tolerance because the cosine of 90 degrees does not come out as exactly 0 in floating point.
    EXPECT_EQ(v.given, c.from);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v.placed[i], c.to[i], 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplayedTransformTest, testing::ValuesIn(transformRows()),
                         RowName());

TEST(Recorder, OffRecordsNothingButCountsFrames) {
    rec::reset();
    rec::setRecording(false);
    glBegin(GL_LINES);
    glVertex3d(0, 0, 0);
    glEnd();
    glutSwapBuffers();
    // Switched back on before the checks, since the setting outlives this test and some of the
    // tests above reset without setting it.
    rec::setRecording(true);
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_TRUE(rec::batches().empty());
    EXPECT_EQ(rec::swapCount(), 1);
}

} // namespace
