// How long a window program lives: exactly as long as its window.
#pragma once

// Ends the process with status 0 as soon as the window whose GL context is current is destroyed
// by someone else (`xdotool windowclose`, a dying window manager). Call it right after
// glutCreateWindow. The window manager's close (WM_DELETE_WINDOW) needs nothing from here:
// freeglut answers it by leaving with status 0 itself. Without a current context it does nothing.
void exitWhenWindowGoes();
