/* The web build's <GL/freeglut.h>: emscripten ships GLUT's standard header only, so this adds the
 * freeglut extensions our programs call, with freeglut's own values, to be implemented by web/. */
#ifndef HM_WEB_FREEGLUT_H
#define HM_WEB_FREEGLUT_H

#include <GL/glut.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GLUT_KEY_NUM_LOCK 0x006D
#define GLUT_KEY_BEGIN 0x006E
#define GLUT_KEY_DELETE 0x006F
#define GLUT_KEY_SHIFT_L 0x0070
#define GLUT_KEY_SHIFT_R 0x0071
#define GLUT_KEY_CTRL_L 0x0072
#define GLUT_KEY_CTRL_R 0x0073
#define GLUT_KEY_ALT_L 0x0074
#define GLUT_KEY_ALT_R 0x0075
#define GLUT_KEY_SUPER_L 0x0076
#define GLUT_KEY_SUPER_R 0x0077

#define GLUT_ACTION_EXIT 0
#define GLUT_ACTION_GLUTMAINLOOP_RETURNS 1
#define GLUT_ACTION_CONTINUE_EXECUTION 2
#define GLUT_ACTION_ON_WINDOW_CLOSE 0x01F9

void glutLeaveMainLoop(void);
void glutCloseFunc(void (*callback)(void));
void glutSetOption(GLenum option, int value);
void glutBitmapString(void* font, const unsigned char* string);

#ifdef __cplusplus
}
#endif

#endif
