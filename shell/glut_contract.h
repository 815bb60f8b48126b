// The platform contract: every GLUT function the programs may call, in three groups by what
// implements it on a platform that has no GLUT of its own (the web build's is the example). The
// layering test (tests/layering_check.py) reads these lists: a program calling a GLUT function
// that is not here fails it, and so does a function here that the web platform does not define.
// A new platform implements the three groups; docs/architecture.md says where, file by file.
#pragma once

#include <GL/freeglut.h>

// The window, opened by the shell's platform side (shell/native_window.cpp on freeglut,
// shell/web_window.cpp on the page's GLUT): only the shell calls these.
#define HM_GLUT_WINDOW(X)                                                                          \
    X(glutInit)                                                                                    \
    X(glutInitDisplayMode)                                                                         \
    X(glutInitWindowSize)                                                                          \
    X(glutInitWindowPosition)                                                                      \
    X(glutCreateWindow)                                                                            \
    X(glutSetOption)

// The callbacks, the loop and the frames, which the programs' own top folders (app/ and the
// companion programs) and the view call: on the web, shell/web/glut_window.cpp, with the page's
// events turned into these callbacks' calls by shell/web/glut_events.js.
#define HM_GLUT_EVENTS(X)                                                                          \
    X(glutDisplayFunc)                                                                             \
    X(glutKeyboardFunc)                                                                            \
    X(glutSpecialFunc)                                                                             \
    X(glutMouseFunc)                                                                               \
    X(glutMotionFunc)                                                                              \
    X(glutTimerFunc)                                                                               \
    X(glutPostRedisplay)                                                                           \
    X(glutSwapBuffers)                                                                             \
    X(glutMainLoop)                                                                                \
    X(glutLeaveMainLoop)

// GLUT's drawing, which the drawing libraries (view/, hyper/) call beside GL and GLU: on the web,
// the browser's GL in web/gl/web_gl.cpp, its numbers in web/gl/web_gl_math.
#define HM_GLUT_DRAWING(X)                                                                         \
    X(glutSolidCone)                                                                               \
    X(glutSolidSphere)                                                                             \
    X(glutWireSphere)                                                                              \
    X(glutBitmapString)

// Each one declared by the platform's <GL/freeglut.h>, or this header does not compile.
#define HM_GLUT_DECLARED(name) static_assert(sizeof(&::name) != 0, #name " is declared");
HM_GLUT_WINDOW(HM_GLUT_DECLARED)
HM_GLUT_EVENTS(HM_GLUT_DECLARED)
HM_GLUT_DRAWING(HM_GLUT_DECLARED)
#undef HM_GLUT_DECLARED
