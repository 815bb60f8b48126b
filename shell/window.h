// The window shell: what a program's window is (title, place, size, display mode, perspective)
// and the one call that opens it. It is the seam between the programs and their platform: this
// header and window.cpp are the same everywhere; native_window.cpp (freeglut on X11) and
// web_window.cpp (the page's canvas, through the page's GLUT in shell/web/) are the two sides of
// the seam; shell/CMakeLists.txt picks one, and another platform adds its own file beside them.
#pragma once

struct WindowDescription {
    const char* title;
    int x, y;                 // the top-left corner on the screen, in pixels
    int width, height;        // in pixels
    unsigned int displayMode; // glutInitDisplayMode's bits
    // Whether the window manager's close returns from glutMainLoop (the program then ends as it
    // chooses) rather than ending the process at once.
    bool closeReturnsFromLoop;
    double fovy, zNear, zFar; // the perspective: gluPerspective's field of view and planes

    constexpr double aspect() const {
        return static_cast<double>(width) / static_cast<double>(height);
    }
};

// glutInit with the command line (GLUT takes its own options out of it), the display mode, the
// size, the place, and the window, whose GL context is then current; then the platform's watch
// over the window: natively the process ends with status 0 when the window is destroyed from
// outside, and a size the renderer cannot hold is refused (windowCanDraw).
void openWindow(const WindowDescription& window, int& argc, char** argv);

// Whether a frame may be drawn now; every display callback asks before it draws. It is false only
// while the window is larger than the largest viewport GL draws (16384x16384 on Mesa's software
// renderer, which overruns its buffer in the swap of a 32767x32767 window): the window is then
// asked back to its last size that fitted, and the next frame comes when it is back. At every
// other size it is true, and natively the renderer has then taken the window's size for the
// frame, so another client's resize meanwhile cannot reach it.
bool windowCanDraw();

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The size rule of windowCanDraw as a plain record, so it is tested without a window: the
// platform reports the renderer's limit and each size the window gets, and asks before a frame.
class WindowSizeGuard {
  public:
    // A limit of zero in a dimension leaves that dimension unlimited.
    void start(WindowSize limit, WindowSize now);
    // The window's size as the platform last learnt it; the same size again changes nothing.
    void resized(WindowSize now);
    // True when the current size fits. When it does not, the first call after each resize sets
    // *askFor to the size to ask for (the last size that fitted, or the current one brought into
    // the limit when none has) and returns with *ask true; later calls do not ask again.
    bool canDraw(bool* ask, WindowSize* askFor);

  private:
    bool fits(WindowSize size) const;

    WindowSize limit_;
    WindowSize now_;
    WindowSize lastFit_;
    bool haveFit_ = false;
    bool asked_ = false;
    bool started_ = false;
};
