// What the pixels of a GLUT drag are to the orbit camera (view/drag.cpp, view/camera_motion.cpp),
// for the code that also makes drags out of other devices (the page's fingers and wheels,
// shell/web/page_input.cpp) and for the polytope window's turning drag, at the orbit's rate.
#pragma once

// The left button orbits by one radian of azimuth or elevation for every this many pixels a motion
// event moves.
constexpr int kOrbitPixelsPerRadian = 200;

// The middle button pans by whole steps of this many pixels along each axis of a motion event: a
// move of fewer pans nothing along that axis.
constexpr int kPanStepPixels = 10;

// The right button zooms by one percent of the eye's distance for each pixel a motion event moves
// up (down: out), so a move of p pixels makes the distance (1 - p / 100) times what it was.
constexpr double kZoomPercentPerPixel = 1.0;
