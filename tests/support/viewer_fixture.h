// Puts the process-wide viewer state back to its start values, as start-up leaves it.
#pragma once

#include "app/viewer.h"
#include "app/viewer_state.h"
#include "testing/gl_recorder.h"

inline void startViewer() {
    viewerState = ViewerState{};
    initScene();
    rec::reset();
}
