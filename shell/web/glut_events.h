// The page's side of the GLUT window, written in JavaScript (glut_events.js beside this file): the
// canvas and its WebGL context, the listeners that turn the page's events into GLUT's, frames and
// timers.
#pragma once

extern "C" {

// Titles the page, makes a WebGL context current on the canvas (with a depth buffer and an
// alpha channel when asked) and, once the page has laid the canvas out for a window of that
// size, sizes its drawing buffer to the canvas's size on the screen in device pixels (again
// whenever that changes, through hmWebDrawingBuffer); 0 when the browser has no WebGL, after
// saying so on the page.
int hmWebOpenCanvas(const char* title, int width, int height, int depth, int alpha);
// Starts delivering keys, buttons and drags to hmWebKey, hmWebSpecial, hmWebMouse, hmWebMotion.
void hmWebListen();
// Whether the program has a keyboard and a special key callback: keys it does not take keep
// their meaning in the browser.
void hmWebTakes(int keyboard, int special);
// hmWebFrame at the browser's next frame, after the newest pointer position (hmWebMotion).
void hmWebRequestFrame();
// hmWebTimer(index) after the delay: the index names the timer in the GLUT side's own table.
void hmWebSetTimer(int milliseconds, int index);
// A frame was swapped: the page shows the trace lines written since the previous one.
void hmWebFrameShown();
// The program left its loop: no more events or timers, and the page says that it has ended.
void hmWebEnd();
}
