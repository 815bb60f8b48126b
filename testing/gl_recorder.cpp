// Implementation of the recording GL. The entry points are defined against the real headers, so
// a signature that differs from GL's fails to compile here rather than misbehave at run time.
#include "testing/gl_recorder.h"

#include <GL/glx.h>

#include <cmath>
#include <utility>

namespace rec {
namespace {

// Stands in for GL, GLU and GLUT at link time: while recording is on, each entry point appends its
// name and arguments to a list of calls in one process-wide Recorder, and some also update a small
// model of GL's state. Matrix calls change the top of the current stack, glBegin opens a batch,
// and glVertex3d adds to it the vertex as given, as placed by the model-view matrix and with its
// colour. Broken GL rules are noted as misuses and the run goes on. A test calls reset(), runs the
// drawing code and then reads the state through the functions of rec.
constexpr int kStackLimit = 32; // Mesa's model-view and projection stack depth

// The stack is never empty: it starts with one identity matrix, which counts as depth 0, and
// glPopMatrix refuses to go below floor. deepest is a high-water mark that only a successful push
// raises.
struct StackState {
    std::vector<Matrix> stack{identity()};
    int floor = 0;
    int deepest = 0;

    // Matrices are column-major as in GL, so elements 12 to 14 hold the translation.
    static Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    Matrix& top() { return stack.back(); }
    int depth() const { return static_cast<int>(stack.size()) - 1; }
};

// The initial values are GL's own (white, line width 1, model-view mode). reset() relies on them,
// as it assigns a fresh Recorder.
struct Recorder {
    bool recording = true;
    std::vector<Call> calls;
    std::vector<Batch> batches;
    // Kept up to date even while recording is off, so that the batch checks still hold then.
    bool inBatch = false;
    std::vector<std::pair<Misuse, std::string>> misuses; // the kind and the call that made it
    int swaps = 0;
    GLenum mode = GL_MODELVIEW;
    StackState modelView, projection;
    std::array<double, 3> colour{1, 1, 1};
    double lineWidth = 1;
    Callbacks callbacks;

    // A mode other than GL_PROJECTION falls to the model-view stack.
    StackState& current() { return mode == GL_PROJECTION ? projection : modelView; }
};

// Built at the first call, so a GL call made during another unit's static initialisation still
// finds it constructed.
Recorder& recorder() {
    static Recorder instance;
    return instance;
}

// Appends nothing while recording is off, so a caller that goes on to edit calls.back() must test
// the flag first.
void record(const char* name, std::initializer_list<double> args) {
    Recorder& r = recorder();
    if (r.recording) {
        r.calls.push_back(Call{name, std::vector<double>(args)});
    }
}

// Does not look at the recording flag: a misuse that reaches this point counts even while
// recording is off.
void misused(Misuse kind, const char* call) {
    recorder().misuses.emplace_back(kind, call);
}

// Calls that GL forbids between glBegin and glEnd.
void outsideBatchOnly(const char* call) {
    // Only notes the misuse; the caller then carries on, so a glTranslated inside a batch is
    // reported and still moves the matrix.
    if (recorder().inBatch) {
        misused(Misuse::CallInsideBatch, call);
    }
}

// The recorder keeps its own matrix arithmetic on purpose rather than using common/gl_matrix.h,
// which the browser's GL and the net's face placement share: the tests check those against the
// matrices recorded here, and a check that ran the same code would agree with any fault in it.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double total = 0;
            for (int k = 0; k < 4; ++k) {
                // Element (row, column) lies at column * 4 + row. The product is a times b, so b
                // acts on a vertex first.
                total += a[k * 4 + row] * b[column * 4 + k];
            }
            result[column * 4 + row] = total;
        }
    }
    return result;
}

// Multiplies on the right, so the latest transform reaches the vertex first: after glTranslated(1,
// 0, 0) and glScaled(2, 2, 2), x = 1 lands at 2 * 1 + 1 = 3. While recording is off the matrix
// stays as it is.
void multiplyCurrent(const Matrix& m) {
    Recorder& r = recorder();
    if (!r.recording) {
        return;
    }
    Matrix& top = r.current().top();
    top = product(top, m);
}

} // namespace

// Clears everything, callbacks and matrix stacks included, but keeps the recording flag.
// References from calls() and batches() stay bound to the same lists, which are now empty.
void reset() {
    Recorder& r = recorder();
    const bool recording = r.recording;
    r = Recorder{};
    r.recording = recording;
}

void setRecording(bool on) {
    recorder().recording = on;
}

// Makes the matrices pushed so far the caller's own. Marked at depth 2, the code under test may
// push to 3 and pop back to 2, but its next pop is a PopBelowCaller.
void markCallerLevel() {
    Recorder& r = recorder();
    r.modelView.floor = r.modelView.depth();
    r.projection.floor = r.projection.depth();
}

// The live list, not a copy: later GL calls append to it and may move its elements.
const std::vector<Call>& calls() {
    return recorder().calls;
}

std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const Call& call : recorder().calls) {
        names.push_back(call.name);
    }
    return names;
}

const std::vector<Batch>& batches() {
    return recorder().batches;
}

const char* misuseName(Misuse kind) {
    switch (kind) {
#define HM_GL_MISUSE_NAME(kind, name)                                                              \
    case Misuse::kind:                                                                             \
        return name;
        // Expands to one case for each entry of the list, so a kind added there gets its name here
        // without another edit.
        HM_GL_MISUSES(HM_GL_MISUSE_NAME)
#undef HM_GL_MISUSE_NAME
    }
    return "?";
}

// A batch still open counts as one misuse, worked out at the time of asking, so it goes away once
// glEnd comes.
int misuse() {
    return static_cast<int>(recorder().misuses.size()) + (recorder().inBatch ? 1 : 0);
}

// Gives as many entries as misuse() counts, in the order they happened, with an open batch last.
std::vector<std::string> misuses() {
    std::vector<std::string> names;
    for (const auto& [kind, call] : recorder().misuses) {
        names.push_back(call + ": " + misuseName(kind));
    }
    if (recorder().inBatch) {
        names.push_back(std::string("glBegin: ") + misuseName(Misuse::UnendedBatch));
    }
    return names;
}

// One line for a test's failure message: the entries joined by semicolons, or "none".
std::string misuseReport() {
    std::string report;
    for (const std::string& name : misuses()) {
        report += (report.empty() ? "" : "; ") + name;
    }
    return report.empty() ? "none" : report;
}

int depth(GLenum matrixMode) {
    return matrixMode == GL_PROJECTION ? recorder().projection.depth()
                                       : recorder().modelView.depth();
}

// The deepest level since the last reset, which shows how much of the stack the code used even
// after it has popped everything.
int maxDepth(GLenum matrixMode) {
    return matrixMode == GL_PROJECTION ? recorder().projection.deepest
                                       : recorder().modelView.deepest;
}

Matrix matrix(GLenum matrixMode) {
    return matrixMode == GL_PROJECTION ? recorder().projection.top() : recorder().modelView.top();
}

std::array<double, 3> colour() {
    return recorder().colour;
}
double lineWidth() {
    return recorder().lineWidth;
}
int swapCount() {
    return recorder().swaps;
}
const Callbacks& callbacks() {
    return recorder().callbacks;
}

// Compares whole names, so calls that carry text must be asked for with it, as in
// "glutCreateWindow:" followed by the title. The result is a copy and outlives a reset.
std::vector<Call> callsNamed(const std::string& name) {
    std::vector<Call> found;
    for (const Call& call : recorder().calls) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

int countOf(const std::string& name) {
    return static_cast<int>(callsNamed(name).size());
}

} // namespace rec

using rec::record;
using rec::recorder;

// freeglut names its bitmap fonts by the addresses of these objects; the recorder defines them
// so a test links without libglut, and records a font as its place in this list.
void* glutBitmap9By15;
void* glutBitmap8By13;
void* glutBitmapTimesRoman10;
void* glutBitmapTimesRoman24;
void* glutBitmapHelvetica10;
void* glutBitmapHelvetica12;
void* glutBitmapHelvetica18;

namespace {

// Gives the font's index in the array, from 0 for 9 by 15 to 6 for Helvetica 18, or -1 for another
// pointer. Reordering the array changes the recorded numbers.
double fontNumber(void* font) {
    void* const fonts[] = {GLUT_BITMAP_9_BY_15,        GLUT_BITMAP_8_BY_13,
                           GLUT_BITMAP_TIMES_ROMAN_10, GLUT_BITMAP_TIMES_ROMAN_24,
                           GLUT_BITMAP_HELVETICA_10,   GLUT_BITMAP_HELVETICA_12,
                           GLUT_BITMAP_HELVETICA_18};
    // The bound is the array's length and must change with it.
    for (int i = 0; i < 7; ++i) {
        if (fonts[i] == font) {
            return i;
        }
    }
    return -1;
}

} // namespace

extern "C" {

void glBegin(GLenum mode) {
    record("glBegin", {static_cast<double>(mode)});
    auto& r = recorder();
    if (r.inBatch) {
        // A nested glBegin is noted and still starts a batch of its own, which takes the vertices
        // that follow.
        rec::misused(rec::Misuse::BeginInsideBatch, __func__);
    }
    r.inBatch = true;
    if (r.recording) {
        // The line width is taken once for the whole batch, since GL forbids changing it before
        // glEnd.
        r.batches.push_back(rec::Batch{mode, r.lineWidth, {}});
    }
}

void glEnd() {
    record("glEnd", {});
    auto& r = recorder();
    if (!r.inBatch) {
        rec::misused(rec::Misuse::EndWithoutBegin, __func__);
    }
    r.inBatch = false;
}

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    record("glVertex3d", {x, y, z});
    auto& r = recorder();
    if (!r.recording) {
        return;
    }
    if (!r.inBatch || r.batches.empty()) {
        // A stray vertex is noted and dropped, as there is no batch to hold it.
        rec::misused(rec::Misuse::VertexOutsideBatch, __func__);
        return;
    }
    const rec::Matrix& m = r.modelView.top();
    std::array<double, 3> placed;
    for (int row = 0; row < 3; ++row) {
        // Applies the model-view matrix with w = 1 and leaves the projection out. Under a
        // translation by (1, 2, 3), the point (1, 0, 0) is placed at (2, 2, 3).
        placed[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
    // The colour is copied into the vertex, so a later glColor3f affects only the vertices after
    // it.
    r.batches.back().vertices.push_back(rec::Vertex{{x, y, z}, placed, r.colour});
}

// GL allows a colour change inside a batch, so there is no batch check. The floats are widened to
// double: 0.1f is not equal to the double 0.1 when read back.
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    record("glColor3f", {red, green, blue});
    recorder().colour = {red, green, blue};
}

void glLineWidth(GLfloat width) {
    record("glLineWidth", {width});
    rec::outsideBatchOnly(__func__);
    recorder().lineWidth = width;
}

void glMatrixMode(GLenum mode) {
    record("glMatrixMode", {static_cast<double>(mode)});
    rec::outsideBatchOnly(__func__);
    recorder().mode = mode;
}

void glLoadIdentity() {
    record("glLoadIdentity", {});
    rec::outsideBatchOnly(__func__);
    auto& r = recorder();
    // Held to the same condition as multiplyCurrent, so the matrix values stand still while
    // recording is off.
    if (r.recording) {
        r.current().top() = rec::StackState::identity();
    }
}

void glPushMatrix() {
    record("glPushMatrix", {});
    rec::outsideBatchOnly(__func__);
    auto& stack = recorder().current();
    // The limit counts matrices, the first one included, while depth() counts pushes: 31 pushes
    // succeed and the 32nd is refused.
    if (stack.depth() >= rec::kStackLimit - 1) {
        rec::misused(rec::Misuse::PushBeyondStack, __func__);
        return;
    }
    stack.stack.push_back(stack.top());
    if (stack.depth() > stack.deepest) {
        stack.deepest = stack.depth();
    }
}

void glPopMatrix() {
    record("glPopMatrix", {});
    rec::outsideBatchOnly(__func__);
    auto& stack = recorder().current();
    // The refused pop leaves the stack alone, which also keeps at least one matrix in it for
    // top().
    if (stack.depth() <= stack.floor) {
        rec::misused(rec::Misuse::PopBelowCaller, __func__);
        return;
    }
    stack.stack.pop_back();
}

void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
    record("glTranslated", {x, y, z});
    rec::outsideBatchOnly(__func__);
    rec::multiplyCurrent({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

void glScaled(GLdouble x, GLdouble y, GLdouble z) {
    record("glScaled", {x, y, z});
    rec::outsideBatchOnly(__func__);
    rec::multiplyCurrent({x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
    record("glRotated", {angle, x, y, z});
    rec::outsideBatchOnly(__func__);
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction; dividing by its length would fill the matrix with NaN.
    if (length == 0) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    // For 90 degrees about z, c is 0 and s is 1 up to rounding, so the first column becomes (0, 1,
    // 0): the x axis turns onto y.
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // The rotation of the glRotate manual page, written column by column.
    rec::multiplyCurrent({x * x * t + c, y * x * t + z * s, x * z * t - y * s, 0, //
                          x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0, //
                          x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0, //
                          0, 0, 0, 1});
}

void glClear(GLbitfield mask) {
    record("glClear", {static_cast<double>(mask)});
    rec::outsideBatchOnly(__func__);
}

void glDisable(GLenum capability) {
    record("glDisable", {static_cast<double>(capability)});
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar) {
    record("glOrtho", {left, right, bottom, top, zNear, zFar});
    rec::outsideBatchOnly(__func__);
    // Maps the box onto -1 to 1 in each axis. With left 0 and right 800 the x scale is 0.0025 and
    // the offset -1, so 0 goes to -1 and 800 to 1.
    rec::multiplyCurrent({2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0,
                          -2 / (zFar - zNear), 0, -(right + left) / (right - left),
                          -(top + bottom) / (top - bottom), -(zFar + zNear) / (zFar - zNear), 1});
}

void glRasterPos2i(GLint x, GLint y) {
    record("glRasterPos2i", {static_cast<double>(x), static_cast<double>(y)});
    rec::outsideBatchOnly(__func__);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    record("glClearColor", {red, green, blue, alpha});
}

void glEnable(GLenum capability) {
    record("glEnable", {static_cast<double>(capability)});
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport", {static_cast<double>(x), static_cast<double>(y),
                          static_cast<double>(width), static_cast<double>(height)});
}

// A query answers nothing: the caller sees zeros.
void glGetIntegerv(GLenum name, GLint* values) {
    record("glGetIntegerv", {static_cast<double>(name)});
    values[0] = 0;
}

// The caller's buffer is neither written nor recorded, so it keeps what it held before.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid*) {
    record("glReadPixels",
           {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
            static_cast<double>(height), static_cast<double>(format), static_cast<double>(type)});
    rec::outsideBatchOnly(__func__);
}

void glFlush() {
    record("glFlush", {});
    rec::outsideBatchOnly(__func__);
}

void glFinish() {
    record("glFinish", {});
    rec::outsideBatchOnly(__func__);
}

// Recorded only: the current matrix is not multiplied, so matrix() and the placed vertices do not
// include this view.
void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    record("gluLookAt", {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
    rec::outsideBatchOnly(__func__);
}

// Recorded only, like gluLookAt; glOrtho, by contrast, does change the matrix.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
    rec::outsideBatchOnly(__func__);
}

void glutInit(int* argc, char**) {
    record("glutInit", {static_cast<double>(*argc)});
}
void glutInitDisplayMode(unsigned int mode) {
    record("glutInitDisplayMode", {static_cast<double>(mode)});
}
void glutInitWindowSize(int width, int height) {
    record("glutInitWindowSize", {static_cast<double>(width), static_cast<double>(height)});
}
void glutInitWindowPosition(int x, int y) {
    record("glutInitWindowPosition", {static_cast<double>(x), static_cast<double>(y)});
}
int glutCreateWindow(const char* title) {
    record("glutCreateWindow", {});
    if (recorder().recording) {
        // Arguments are numbers only, so the title travels in the name. With recording off there
        // may be no last call to extend, hence the test above.
        recorder().calls.back().name += std::string(":") + title;
    }
    return 1;
}
void glutDisplayFunc(void (*callback)()) {
    record("glutDisplayFunc", {});
    // Stored but never called here: a test takes it from callbacks() and calls it itself, as with
    // the other callbacks.
    recorder().callbacks.display = callback;
}
void glutMouseFunc(void (*callback)(int, int, int, int)) {
    record("glutMouseFunc", {});
    recorder().callbacks.mouse = callback;
}
void glutMotionFunc(void (*callback)(int, int)) {
    record("glutMotionFunc", {});
    recorder().callbacks.motion = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    record("glutKeyboardFunc", {});
    recorder().callbacks.keyboard = callback;
}
// No X display here: the window lifetime watch finds no current context and installs nothing.
Display* glXGetCurrentDisplay() {
    record("glXGetCurrentDisplay", {});
    return nullptr;
}
GLXDrawable glXGetCurrentDrawable() {
    record("glXGetCurrentDrawable", {});
    return 0;
}
// The real loop never returns; here it returns so that a test can look at the start-up.
void glutMainLoop() {
    record("glutMainLoop", {});
}

void glutSpecialFunc(void (*callback)(int, int, int)) {
    record("glutSpecialFunc", {});
    recorder().callbacks.special = callback;
}
void glutCloseFunc(void (*callback)()) {
    record("glutCloseFunc", {});
    recorder().callbacks.close = callback;
}
void glutTimerFunc(unsigned int milliseconds, void (*callback)(int), int value) {
    record("glutTimerFunc", {static_cast<double>(milliseconds), static_cast<double>(value)});
    // Only the newest timer is kept and none fires by itself; a test calls it with timerValue. The
    // delay is found only in the recorded call.
    recorder().callbacks.timer = callback;
    recorder().callbacks.timerValue = value;
}
// No display callback follows; a test sees the request in the calls and draws when it chooses.
void glutPostRedisplay() {
    record("glutPostRedisplay", {});
}
void glutLeaveMainLoop() {
    record("glutLeaveMainLoop", {});
}
void glutSetOption(GLenum option, int value) {
    record("glutSetOption", {static_cast<double>(option), static_cast<double>(value)});
}

// Text: the string is kept in the call's name, as the window title is.
void glutBitmapString(void* font, const unsigned char* text) {
    record("glutBitmapString", {fontNumber(font)});
    rec::outsideBatchOnly(__func__);
    // The text is read up to its terminating zero, and only while recording, when record() has
    // just added the call it extends.
    if (recorder().recording) {
        recorder().calls.back().name += std::string(":") + reinterpret_cast<const char*>(text);
    }
}
void glutBitmapCharacter(void* font, int character) {
    record("glutBitmapCharacter", {fontNumber(font), static_cast<double>(character)});
    rec::outsideBatchOnly(__func__);
}

void glutSwapBuffers() {
    record("glutSwapBuffers", {});
    rec::outsideBatchOnly(__func__);
    // Counted even while recording is off, unlike the call itself.
    ++recorder().swaps;
}

// The GLUT shapes leave a call but no batch or vertices, so a test checks them by name and
// arguments.
void glutWireSphere(double radius, GLint slices, GLint stacks) {
    record("glutWireSphere", {radius, static_cast<double>(slices), static_cast<double>(stacks)});
    rec::outsideBatchOnly(__func__);
}

void glutSolidSphere(double radius, GLint slices, GLint stacks) {
    record("glutSolidSphere", {radius, static_cast<double>(slices), static_cast<double>(stacks)});
    rec::outsideBatchOnly(__func__);
}

void glutSolidCone(double base, double height, GLint slices, GLint stacks) {
    record("glutSolidCone",
           {base, height, static_cast<double>(slices), static_cast<double>(stacks)});
    rec::outsideBatchOnly(__func__);
}

} // extern "C"
