// Until our own WebGL backend is in: emscripten's immediate-mode emulation draws, and what it
// lacks of our GL surface is filled in here, roughly (no shapes, no text). Not for release.
#include <GL/freeglut.h>

#include "web/gl/web_gl.h"

extern "C" void webGlAttach(int, int) {}
extern "C" void webGlEndFrame() {}

extern "C" {

void* glutBitmap8By13 = nullptr;

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
void glRasterPos2i(GLint, GLint) {}
void glutSolidCone(GLdouble, GLdouble, GLint, GLint) {}
void glutSolidSphere(GLdouble, GLint, GLint) {}
void glutWireSphere(GLdouble, GLint, GLint) {}
void glutBitmapCharacter(void*, int) {}
void glutBitmapString(void*, const unsigned char*) {}
}
