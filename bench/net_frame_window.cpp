// Draws N frames of the net window in its own GLUT window and exits: "net" frames
// through drawNetFrame at the half-folded angle, and two floors with the same clear, camera,
// axes and text: "replay" makes the net's own GL calls from an array (no angle, no hinge
// worked out), "placed" draws the same 96 batches from vertices placed beforehand, with no
// matrix pushed, turned or popped. net_vertices writes both arrays. Run under callgrind.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hypermeridian-net/net_frame.h"
#include "hypermeridian-net/net_state.h"
#include "shell/window.h"
#include "shell/windows.h"
#include "view/scene_view.h"

namespace {

// Net frames take this angle from the state, while the floor files have theirs already worked in,
// so net_vertices must be run with 135 too for the frames to be comparable.
constexpr float kAngle = 135;
constexpr int kMaxBatches = 96;

// One record of the placed file, 16 numbers: the mode, one colour for the whole batch, and four
// vertices of three coordinates.
struct PlacedBatch {
    unsigned mode;
    float colour[3];
    double vertices[4][3];
};

PlacedBatch batches[kMaxBatches];
// Stays 0 in the replay run, which is how drawFloorFrame comes to draw no batches there.
int batchCount = 0;

// One GL call of the net, as net_vertices wrote it.
enum Op { kColour, kBegin, kVertex, kEnd, kPush, kPop, kTranslate, kRotate, kScale };
// Four slots fit the longest call, glRotated; an operation with fewer arguments leaves the rest
// unused.
struct Call {
    Op op;
    double a[4];
};
constexpr int kMaxCalls = 4096;
Call calls[kMaxCalls];
int callCount = 0;

// Reads a name, looks it up in the table and then reads as many numbers as the table gives for it.
// An unknown name, a missing number or a file with no calls at all makes it fail.
bool readCalls(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    const struct {
        const char* name;
        Op op;
        int args;
    } known[] = {{"glColor3f", kColour, 3},       {"glBegin", kBegin, 1},
                 {"glVertex3d", kVertex, 3},      {"glEnd", kEnd, 0},
                 {"glPushMatrix", kPush, 0},      {"glPopMatrix", kPop, 0},
                 {"glTranslated", kTranslate, 3}, {"glRotated", kRotate, 4},
                 {"glScaled", kScale, 3}};
    // The 31 in the scan format leaves room for the terminating null.
    char name[32];
    while (callCount < kMaxCalls && std::fscanf(file, "%31s", name) == 1) {
        bool found = false;
        for (const auto& k : known) {
            if (std::strcmp(name, k.name) != 0) {
                continue;
            }
            // The slot is counted before its arguments are read, so a failed read leaves a partial
            // call behind; main exits on false, so it is not replayed.
            Call& c = calls[callCount++];
            c.op = k.op;
            for (int i = 0; i < k.args; ++i) {
                if (std::fscanf(file, "%lf", &c.a[i]) != 1) {
                    std::fclose(file);
                    return false;
                }
            }
            found = true;
        }
        if (!found) {
            std::fprintf(stderr, "%s: unknown call %s\n", path, name);
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);
    return callCount > 0;
}

// The calls must run in file order: pushes and pops nest, and each translation, rotation and
// scaling multiplies onto the matrix left by those before it, starting from the camera.
void replayCalls() {
    for (int i = 0; i < callCount; ++i) {
        const double* a = calls[i].a;
        switch (calls[i].op) {
        case kColour:
            // Arguments are all held as double; a float printed with 17 digits, such as 0.2f,
            // narrows back to the same value.
            glColor3f(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]));
            break;
        case kBegin:
            glBegin(static_cast<GLenum>(a[0]));
            break;
        case kVertex:
            glVertex3d(a[0], a[1], a[2]);
            break;
        case kEnd:
            glEnd();
            break;
        case kPush:
            glPushMatrix();
            break;
        case kPop:
            glPopMatrix();
            break;
        case kTranslate:
            glTranslated(a[0], a[1], a[2]);
            break;
        case kRotate:
            glRotated(a[0], a[1], a[2], a[3]);
            break;
        case kScale:
            glScaled(a[0], a[1], a[2]);
            break;
        }
    }
}

// Reads whitespace-separated numbers, so line breaks carry no meaning. The loop ends when no full
// mode and colour can be read, and the count then has to be exactly 96 for the net to be accepted.
bool readBatches(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path);
        return false;
    }
    PlacedBatch b;
    while (batchCount < kMaxBatches && std::fscanf(file, "%u %f %f %f", &b.mode, &b.colour[0],
                                                   &b.colour[1], &b.colour[2]) == 4) {
        for (auto& v : b.vertices) {
            if (std::fscanf(file, "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3) {
                std::fclose(file);
                std::fprintf(stderr, "%s: a batch is cut short\n", path);
                return false;
            }
        }
        // Copied in only once all four vertices have been read, so the array holds whole batches.
        batches[batchCount++] = b;
    }
    std::fclose(file);
    return batchCount == kMaxBatches;
}

// Serves both floors, since a run fills only one of the two arrays: replay goes through the calls,
// placed through the batches.
void drawFloorFrame(const NetState& state, const char* status, bool replay) {
    beginFrame();
    state.view.look();
    drawAxes(1, 1, 1, 2);
    if (replay) {
        replayCalls();
    }
    for (int i = 0; i < batchCount; ++i) {
        const PlacedBatch& b = batches[i];
        glColor3f(b.colour[0], b.colour[1], b.colour[2]);
        glBegin(b.mode);
        for (const auto& p : b.vertices) {
            glVertex3d(p[0], p[1], p[2]);
        }
        glEnd();
    }
    drawNetOverlay(status, state.showHelp);
}

} // namespace

int main(int argc, char** argv) {
    const bool net = argc == 3 && std::strcmp(argv[1], "net") == 0;
    const bool placed = argc == 4 && std::strcmp(argv[1], "placed") == 0;
    const bool replay = argc == 4 && std::strcmp(argv[1], "replay") == 0;
    if (!net && !placed && !replay) {
        std::fprintf(stderr, "usage: %s net FRAMES | placed|replay FILE FRAMES\n", argv[0]);
        return 2;
    }
    // The file is read before the window opens, so a bad one ends the run without touching GLUT.
    if ((placed && !readBatches(argv[2])) || (replay && !readCalls(argv[2]))) {
        std::fprintf(stderr, "%s: not a whole net\n", argv[2]);
        return 1;
    }
    // The frame count is the last argument in each form: argv[2] for net, argv[3] after a file
    // name. Text that is not a number gives 0, and no frame is drawn.
    const int frames = std::atoi(argv[argc - 1]);
    // GLUT is told of the program name alone, so it does not try to parse the mode, file and
    // count.
    int glutArgc = 1;
    openWindow(kNetWindow, glutArgc, argv);
    setUpNetGl();

    NetState state = startNetState();
    state.angle = kAngle;
    char status[96];
    // Formatted once, after the angle is set, so the floor frames reuse the text without paying
    // for it in the loop.
    statusLine(state, status, sizeof status);
    for (int n = 0; n < frames; ++n) {
        if (net) {
            drawNetFrame(state);
        } else {
            drawFloorFrame(state, status, replay);
        }
        glutSwapBuffers();
    }
    // Waits until GL has carried out everything issued, so no drawing is still pending when the
    // process exits.
    glFinish();
    return 0;
}
