// The page's side of the GLUT window, written in JavaScript (glut_events.js beside this file): the
// canvas and its WebGL context, the listeners that forward the page's events, frames and timers.
#pragma once

extern "C" {

// Titles the page, makes a WebGL context current on the canvas (with a depth buffer and an
// alpha channel when asked) and, once the page has laid the canvas out for a window of that
// size, sizes its drawing buffer to the canvas's size on the screen in device pixels (again
// whenever that changes, through hmWebDrawingBuffer); 0 when the browser has no WebGL, after
// saying so on the page.
int hmWebOpenCanvas(const char* title, int width, int height, int depth, int alpha);
// Starts forwarding the canvas's pointers and wheels and the page's keys to hmWebPointer,
// hmWebWheel and hmWebKeyDown (glut_window.cpp).
void hmWebListen();
// hmWebFrame at the browser's next animation frame (once, however often it is asked before).
void hmWebRequestFrame();
// One GLUT event the program gets (GlutEvent's kind and fields): the page keeps its keys (in the
// address), a test its record.
void hmWebGiven(int kind, int a, int b, int x, int y);
// hmWebTimer(index) after the delay: the index names the timer in the GLUT side's own table.
void hmWebSetTimer(int milliseconds, int index);
// A frame was swapped: the page shows the trace lines written since the previous one.
void hmWebFrameShown();
// The program left its loop: no more events or timers, and the page says that it has ended.
void hmWebEnd();
}
