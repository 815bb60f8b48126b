// A recording stand-in for GL, GLU and GLUT, linked into test executables in place of the real
// libraries. Every call is kept with its arguments as doubles; the matrix stacks are replayed in
// double precision so a test can see where each vertex lands in the caller's coordinates.
#pragma once

#include <GL/freeglut.h>

#include <array>
#include <string>
#include <vector>

namespace rec {

struct Call {
    std::string name;
    std::vector<double> args;
};

struct Vertex {
    std::array<double, 3> given;  // as passed to glVertex3d
    std::array<double, 3> placed; // through the current model-view matrix
    std::array<double, 3> colour; // current colour at the vertex
};

struct Batch {
    GLenum mode;
    double lineWidth;
    std::vector<Vertex> vertices;
};

using Matrix = std::array<double, 16>; // column-major, as GL keeps it

// Every way of using GL wrongly that the recorder counts, each with its name.
#define HM_GL_MISUSES(X)                                                                           \
    X(CallInsideBatch, "a matrix, state or text call between glBegin and glEnd")                   \
    X(BeginInsideBatch, "glBegin inside a batch")                                                  \
    X(EndWithoutBegin, "glEnd without glBegin")                                                    \
    X(VertexOutsideBatch, "glVertex3d outside a batch")                                            \
    X(PushBeyondStack, "glPushMatrix beyond the stack's depth")                                    \
    X(PopBelowCaller, "glPopMatrix below the caller's level")                                      \
    X(UnendedBatch, "a batch that glEnd never ended")

enum class Misuse {
#define HM_GL_MISUSE_KIND(kind, name) kind,
    HM_GL_MISUSES(HM_GL_MISUSE_KIND)
#undef HM_GL_MISUSE_KIND
};

const char* misuseName(Misuse kind);

// Forget everything: identity matrices at depth 0 in both stacks, model-view mode, white,
// line width 1, no callbacks.
void reset();

// Off, the layer is a no-op GL: nothing is stored, only frames (buffer swaps) are counted.
void setRecording(bool on);

// The depth below which a pop counts as misuse; set to the current depths of both stacks.
void markCallerLevel();

const std::vector<Call>& calls();
std::vector<std::string> callNames();
const std::vector<Batch>& batches();
int misuse(); // how many misuses so far, a batch still open counting as one
// Each misuse so far, in order, as "CALL: NAME" ("glTranslated: a matrix, state or text call
// between glBegin and glEnd"); an open batch comes last. For the message of a failed check.
std::vector<std::string> misuses();
std::string misuseReport(); // the same joined with "; ", or "none"
int depth(GLenum matrixMode);
int maxDepth(GLenum matrixMode); // deepest level reached since reset
Matrix matrix(GLenum matrixMode);
std::array<double, 3> colour();
double lineWidth();
int swapCount();

struct Callbacks {
    void (*display)() = nullptr;
    void (*mouse)(int, int, int, int) = nullptr;
    void (*motion)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
    void (*special)(int, int, int) = nullptr;
    void (*close)() = nullptr;
    // The latest glutTimerFunc: its callback, delay and value (also in the recorded call).
    void (*timer)(int) = nullptr;
    int timerValue = 0;
};
const Callbacks& callbacks();

// Helpers for assertions.
std::vector<Call> callsNamed(const std::string& name);
int countOf(const std::string& name);

} // namespace rec
