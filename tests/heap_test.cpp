// No heap in the viewer's own code: after the first frame, a frame, a key or drag event and the
// figure transform allocate nothing. Every allocation of the process is counted here, by
// replacing malloc and friends (and so operator new, which calls them) with counting wrappers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

#include "affine/figure.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "common/trace.h"
#include "testing/gl_recorder.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
volatile bool counting = false;
volatile long allocations = 0;

void note() {
    if (counting) {
        allocations = allocations + 1;
    }
}
} // namespace

extern "C" {
void* malloc(std::size_t size) {
    note();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    note();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    note();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    note();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    note();
    return __libc_memalign(alignment, size);
}
}

namespace {

// Counts the allocations of one call.
template <typename Work> long allocationsOf(Work work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

class HeapTest : public testing::Test {
  protected:
    void SetUp() override {
        trace = std::tmpfile();
        traceStream = trace;
        rec::setRecording(false);
        rec::reset();
        viewerState = ViewerState{};
        initScene();
        onDisplay(); // the first frame may set up the stream's buffer
    }
    void TearDown() override {
        traceStream = stdout;
        std::fclose(trace);
        rec::setRecording(true);
    }
    std::FILE* trace = nullptr;
};

TEST_F(HeapTest, CountingSeesAnAllocation) {
    // The hook itself works: a plain new is counted.
    const long seen = allocationsOf([] {
        int* volatile p = new int(3); // volatile: the pair may not be optimised away
        delete p;
    });
    EXPECT_GE(seen, 1);
}

TEST_F(HeapTest, FramesAndEventsAllocateNothing) {
    EXPECT_EQ(allocationsOf([] { onDisplay(); }), 0);
    EXPECT_EQ(allocationsOf([] { onKeyboard('r', 0, 0); }), 0);
    EXPECT_EQ(allocationsOf([] { onKeyboard('x', 0, 0); }), 0); // grids too
    EXPECT_EQ(allocationsOf([] { onKeyboard('b', 0, 0); }), 0); // and the guides
    EXPECT_EQ(allocationsOf([] {
                  onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
                  onMotion(40, 25);
                  onMouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 40, 25);
                  onMotion(80, 60);
                  onMouse(GLUT_RIGHT_BUTTON, GLUT_DOWN, 80, 60);
                  onMotion(80, 50);
              }),
              0);
}

TEST_F(HeapTest, FigureTransformAllocatesNothing) {
    static Figure figure;
    static Figure result;
    figure.groupCount = kFigureCapacity;
    for (PointGroup& group : figure.groups) {
        group.pointCount = kGroupCapacity;
        for (int i = 0; i < kGroupCapacity; ++i) {
            group.points[i].set(static_cast<float>(i), 1, 2, 3);
        }
    }
    static AffineCollection collection;
    collection.clear();
    collection.count = 3;
    collection.setEntry(0, 1, 2, 1, 1, 1, 1, 1, 1);
    collection.setEntry(1, 3, 0.5f, 1, 0, 0, 0, 0, 1);
    collection.setEntry(2, 5, 1, 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(allocationsOf([] { result = transformFigure(figure, collection, 2); }), 0);
    EXPECT_EQ(result.groupCount, kFigureCapacity);
}

} // namespace
