// Compares the scene view's eye and center with expected coordinates, exactly.
#pragma once

#include <gtest/gtest.h>

#include "view/scene_view.h"

inline void expectCamera(const SceneView& view, const float (&eye)[3], const float (&center)[3]) {
    EXPECT_EQ(view.eye.x, eye[0]);
    EXPECT_EQ(view.eye.y, eye[1]);
    EXPECT_EQ(view.eye.z, eye[2]);
    EXPECT_EQ(view.center.x, center[0]);
    EXPECT_EQ(view.center.y, center[1]);
    EXPECT_EQ(view.center.z, center[2]);
}
