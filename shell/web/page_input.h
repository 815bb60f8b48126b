// The page's devices as a desktop's mouse and keyboard: what the page's listeners read from the
// browser (glut_events.js beside this file forwards it as it comes) arrives here as records, and
// PageInput turns them into the GLUT events freeglut on X gives a program with a keyboard and a
// three-button mouse. Plain C++ with no browser in it, built natively too, so that the tests
// feed it tables of fingers, buttons, wheels and keys and read the GLUT events out.
#pragma once

#include <vector>

// One GLUT event as the program's callback gets it.
struct GlutEvent {
    enum Kind { Key, Special, Mouse, Motion };
    Kind kind;
    int a; // Key: the byte; Special: freeglut's key number; Mouse: the button; Motion: 0
    int b; // Mouse: the state, 0 down and 1 up; otherwise 0
    int x, y;
};
bool operator==(const GlutEvent& a, const GlutEvent& b);

// The modifier keys of a KeyboardEvent, MouseEvent or WheelEvent, one bit each.
enum InputModifier {
    kShiftKey = 1,
    kCtrlKey = 2,
    kAltKey = 4,
    kMetaKey = 8,
    kAltGraphKey = 16, // getModifierState('AltGraph')
    kCapsLockKey = 32, // getModifierState('CapsLock')
};

// The canvas's box on the page, in CSS pixels (getBoundingClientRect), and where an event was.
struct PagePoint {
    double clientX, clientY;
    double left, top, width, height;
};

// A PointerEvent on the canvas.
struct PointerRecord {
    enum Type { Down, Move, Up, Cancel, LostCapture };
    Type type;
    int id;      // pointerId
    bool touch;  // pointerType "touch"; a pen or a mouse is a mouse
    int button;  // the button that changed: 0 left, 1 middle, 2 right, -1 none
    int buttons; // the buttons held: 1 left, 2 right, 4 middle
    int modifiers;
    PagePoint at;
    double time; // milliseconds, as performance.now() counts them
};

// A WheelEvent on the canvas.
struct WheelRecord {
    double deltaX, deltaY;
    int deltaMode; // 0 pixels, 1 lines, 2 pages
    int modifiers;
    PagePoint at;
};

// A keydown anywhere on the page.
struct KeyRecord {
    const char* key;  // KeyboardEvent.key, UTF-8
    const char* code; // KeyboardEvent.code, the key's place
    int modifiers;
    bool composing; // isComposing: an input method is at work
};

// The byte freeglut on X hands the keyboard callback for this key, or -1 when the key types no
// character (page_keys.cpp).
int keyCharacter(const KeyRecord& record);
// freeglut's special key number for this key, or -1.
int specialKey(const KeyRecord& record);

// What the page does with the browser's event besides handing it over.
enum InputAnswer {
    kPreventDefault = 1, // the event is the program's: no scrolling, zooming or menu
    kCapturePointer = 2, // the drag goes on outside the canvas until its release
};

// Two fingers say whether they pan or pinch once their centroid has travelled, or their distance
// changed, this far (window pixels); their drag then starts where they came down.
constexpr double kTwoFingerDecision = 8;
// Each notch of a wheel with Ctrl (a trackpad pinch arrives as the same) brings the eye nearer by
// this factor, or farther by it: in one notch up, out one notch down.
constexpr double kWheelNotchZoom = 1.25;
// A notch of the wheel in each of WheelEvent's units: pixels (Chromium's and WebKit's notch),
// lines (Firefox's three on most systems) and pages.
constexpr double kNotchPixels = 100;
constexpr double kNotchLines = 3;
constexpr double kNotchPages = 1;

// A zoom made of right drags: the factor of the eye's distance the device asks for, the factor
// the drag's motion events have given so far, and the next motion's move up in pixels, which
// zooms by as many percent (common/drag_steps.h): the nearest whole percent to the zoom still
// wanted, once that is at least one.
struct ZoomSteps {
    double wanted = 1;
    double given = 1;
    int nextMove() const; // 0: none yet
    void give(int move);
};

// The page's GLUT input: every record method appends the GLUT events it makes to `events` (the
// caller hands them to the program in order and clears them) and says what the page does with
// the browser's event (InputAnswer bits).
class PageInput {
  public:
    std::vector<GlutEvent> events;

    // The program's window in its own pixels, which the canvas may show at another size.
    void setWindow(int width, int height);
    // Whether the program has a keyboard and a special key callback: keys it takes no callback
    // for keep their meaning in the browser.
    void takes(bool keyboard, bool special);
    // Whether a middle-button drag is the orbit camera's pan, delivered in its whole steps (the
    // start), or reaches the program at every position, as for a program whose middle drag
    // turns by the pixel (the polytope window's page says so).
    void middleInSteps(bool inSteps) { middleSteps = inSteps; }

    int pointer(const PointerRecord& record);
    int wheel(const WheelRecord& record, double time);
    int keyDown(const KeyRecord& record);
    // A key the program was given before, given again (the page's address keeps them): a byte,
    // or a special key's number; one the program takes no callback for, or out of range, is
    // none.
    void giveKey(bool specialKey, int value);
    // An animation frame: the newest positions the fingers and the pointer have reached go to the
    // program, and the zoom the wheel asked for since the last frame.
    void frame(double time);
    // Whether an animation frame has something to give (frame() clears it).
    bool frameWanted() const { return frameDue; }
    // Whether the browser's context menu is held back: on the canvas, during a drag, and for a
    // second after a right button's release (the menu of a right drag comes after it).
    bool blocksMenu(bool onCanvas, double time) const;

  private:
    struct Finger {
        int id;
        double x, y; // window pixels
    };
    // What the first two fingers do.
    struct Gesture {
        enum Kind { None, One, Two, Pan, Pinch };
        Kind kind = None;
        int ids[2] = {-1, -1};
        int button = -1;
        double x = 0, y = 0, d = 0; // centroid and distance of two fingers as they came down
        ZoomSteps zoom;
    };

    void deliver(GlutEvent::Kind kind, int a, int b, int x, int y);
    // The pixel a position in window pixels lies in, for the mouse and the fingers alike.
    static int floorToInt(double v);
    void point(const PagePoint& at, double& x, double& y) const;
    void moveTo(int x, int y);
    void flushMotion();
    void button(int glutButton, bool down, int x, int y, double time);
    void releaseMouse(double time);
    int mouseButton(const PointerRecord& record) const;
    int mouseDown(const PointerRecord& record);
    int mouseMove(const PointerRecord& record);
    int mouseUp(const PointerRecord& record);
    int touch(const PointerRecord& record);
    Finger* finger(int id);
    void liftFinger(Finger* lifted, double time);
    void regroup(double time);
    void followFingers(double time);
    void followTwo(double time);
    void giveWheelZoom(double time);

    int windowWidth = 1, windowHeight = 1;
    bool keyboard = false, special = false;
    bool middleSteps = true;
    bool frameDue = false;
    int held = 0;                       // GLUT buttons held, a bit each
    int mouseButtons[3] = {-1, -1, -1}; // DOM button -> the GLUT button it holds
    int lastButton = -1;                // the button of the last button event the program had
    double menuUntil = 0;
    int lastX = 0, lastY = 0; // the last position the program was given
    bool moved = false;       // a newer position waits for the next frame
    int nextX = 0, nextY = 0;
    std::vector<Finger> fingers; // in the order they came down
    Gesture gesture;
    ZoomSteps wheelZoom;
    int wheelX = 0, wheelY = 0;
};
