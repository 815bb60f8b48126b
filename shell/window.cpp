// The platform-independent part of the window shell: the size rule that keeps a frame out of a
// drawable the renderer cannot hold.
#include "shell/window.h"
#include "shell/glut_contract.h" // its checks, in every platform's build

#include <algorithm>

void WindowSizeGuard::start(WindowSize limit, WindowSize now) {
    limit_ = limit;
    haveFit_ = false;
    started_ = false;
    resized(now);
}

void WindowSizeGuard::resized(WindowSize now) {
    if (started_ && now.width == now_.width && now.height == now_.height) {
        return; // the same size again is no resize
    }
    started_ = true;
    now_ = now;
    asked_ = false;
    if (fits(now)) {
        lastFit_ = now;
        haveFit_ = true;
    }
}

bool WindowSizeGuard::fits(WindowSize size) const {
    return (limit_.width <= 0 || size.width <= limit_.width) &&
           (limit_.height <= 0 || size.height <= limit_.height);
}

bool WindowSizeGuard::canDraw(bool* ask, WindowSize* askFor) {
    *ask = false;
    if (fits(now_)) {
        return true;
    }
    if (!asked_) {
        asked_ = true;
        *ask = true;
        if (haveFit_) {
            *askFor = lastFit_;
        } else {
            askFor->width = limit_.width > 0 ? std::min(now_.width, limit_.width) : now_.width;
            askFor->height = limit_.height > 0 ? std::min(now_.height, limit_.height) : now_.height;
        }
    }
    return false;
}
