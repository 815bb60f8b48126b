// Shared fixture pieces for tests that draw through the recording GL.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/gl_recorder.h"

// Call names with each run of consecutive glVertex3d folded into "glVertex3d*N", so a test can
// state the shape of a drawing call in a readable list.
inline std::vector<std::string> callOutline() {
    std::vector<std::string> outline;
    int vertices = 0;
    auto flush = [&] {
        if (vertices > 0) {
            outline.push_back("glVertex3d*" + std::to_string(vertices));
            vertices = 0;
        }
    };
    for (const rec::Call& call : rec::calls()) {
        if (call.name == "glVertex3d") {
            ++vertices;
            continue;
        }
        flush();
        outline.push_back(call.name);
    }
    flush();
    return outline;
}

// Where the first call of this name stands in a list of call names, from `from` on; -1 where
// there is none.
inline long indexOf(const std::vector<std::string>& names, const std::string& name,
                    size_t from = 0) {
    for (size_t i = from; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

class RecordingTest : public testing::Test {
  protected:
    void SetUp() override {
        rec::setRecording(true);
        rec::reset();
    }
    // The drawing left both stacks where it found them and used GL as GL allows.
    void expectBalanced() {
        EXPECT_EQ(rec::depth(GL_MODELVIEW), 0);
        EXPECT_EQ(rec::depth(GL_PROJECTION), 0);
        EXPECT_EQ(rec::misuse(), 0) << rec::misuseReport();
    }
};
