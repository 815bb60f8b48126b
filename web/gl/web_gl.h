// The programs' drawing calls in a browser: GL, GLU and the drawing half of GLUT, written over
// WebGL 1 so that a page draws what the native window draws. The windowing side (context,
// callbacks, main loop) hands this layer its context and tells it where each frame ends.
//
// This layer defines, with C linkage and the GL headers' own signatures: glBegin, glEnd,
// glVertex3d, glColor3f, glLineWidth, glMatrixMode, glLoadIdentity, glPushMatrix, glPopMatrix,
// glTranslated, glRotated, glScaled, glOrtho, glClear, glClearColor, glEnable, glDisable,
// glViewport, glFlush, glFinish, glRasterPos2i, gluLookAt, gluPerspective, glutSolidCone,
// glutSolidSphere, glutWireSphere, glutBitmapString, glutBitmapCharacter and the font objects
// (glutBitmap8By13 and the others GLUT declares). Link without -sLEGACY_GL_EMULATION.
#pragma once

extern "C" {

// Once, after the windowing side has created a WebGL 1 context for the canvas
// (emscripten_webgl_create_context) and made it current. The context wants alpha = false (the
// window is GLUT_RGB: the viewer clears with alpha 0, which must not let the page show through),
// depth = true, stencil = false and antialias = false (the native window has no multisampling).
// width and height are the drawing buffer's size in pixels; the viewport starts as
// (0, 0, width, height), as GL's does for a new window.
void webGlAttach(int width, int height);

// Whenever the canvas's drawing buffer is sized anew: its pixels to one of the window's, across
// and up (the buffer's size over the window's). The program goes on in its window's pixels, and
// its viewports, lines and text are drawn at the buffer's resolution.
void webGlPixelScale(double across, double up);

// At every glutSwapBuffers, before control goes back to the browser: draws what is still queued,
// so the canvas holds the whole frame when the browser shows it.
void webGlEndFrame();

} // extern "C"
