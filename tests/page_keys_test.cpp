// The page's keys as freeglut on X reports them (shell/web/page_keys.cpp and PageInput::keyDown):
// KeyboardEvent's key, code and modifiers in, the byte or special key number out, as the X
// keysyms of the same keys give them.
#include <gtest/gtest.h>

#include <vector>

#include "shell/web/page_input.h"
#include "tests/support/glut_event_print.h"
#include "tests/support/rows.h"

namespace {

// A character and a special key are two separate answers for the same key, since GLUT has a
// callback for each. No row expects both, and a key that is neither has -1 twice.
struct KeyRow {
    const char* name;
    const char* key;
    const char* code;
    int modifiers;
    int character; // keyCharacter, -1: none
    int special;   // specialKey, -1: none
};
HM_ROW_PRINTS_ITS_NAME(KeyRow)

class KeyTest : public testing::TestWithParam<KeyRow> {};

// Both functions are asked about every row, so a key that should be special also proves that it is
// no character, and the other way round.
TEST_P(KeyTest, IsTheCharacterOrSpecialKeyXGives) {
    const KeyRow& r = GetParam();
    // The last field says whether an input method is composing. It is false here, as that case is
    // tested with keyDown() below.
    const KeyRecord record = {r.key, r.code, r.modifiers, false};
    EXPECT_EQ(keyCharacter(record), r.character);
    EXPECT_EQ(specialKey(record), r.special);
}

constexpr int kShift = kShiftKey, kCtrl = kCtrlKey;

// A key within Latin-1 gives its code point as one byte: c3 a9 is U+00E9, so 0xe9. Beyond it the
// code's US letter is used, and there shift and caps lock cancel out. Ctrl keeps the low five bits
// of a letter or an opening bracket, so x, 120, becomes 24, while braces and digits stay. AltGraph
// may be reported together with ctrl, and without its own rule '@', 64, would turn into 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTest,
    testing::Values(
        KeyRow{"a letter", "q", "KeyQ", 0, 'q', -1},
        KeyRow{"a letter with shift", "Q", "KeyQ", kShift, 'Q', -1},
        KeyRow{"a letter of another layout's place", "a", "KeyQ", 0, 'a', -1},
        KeyRow{"punctuation by what it types", "<", "Comma", kShift, '<', -1},
        KeyRow{"Latin-1 as it is", "\xc3\xa9", "Digit2", 0, 0xe9, -1},
        KeyRow{"Cyrillic as the US letter of its place", "\xd0\xb9", "KeyQ", 0, 'q', -1},
        KeyRow{"Cyrillic with shift", "\xd0\x99", "KeyQ", kShift, 'Q', -1},
        KeyRow{"Cyrillic with caps lock", "\xd0\x99", "KeyQ", kCapsLockKey, 'Q', -1},
        KeyRow{"Cyrillic with caps lock and shift", "\xd0\xb9", "KeyQ", kShift | kCapsLockKey, 'q',
               -1},
        KeyRow{"Greek punctuation place", "\xce\x87", "Period", kShift, '>', -1},
        KeyRow{"the euro sign on E", "\xe2\x82\xac", "KeyE", 0, 'e', -1},
        KeyRow{"beyond Latin-1 with no US place", "\xe2\x82\xac", "IntlBackslash", 0, -1, -1},
        KeyRow{"Enter", "Enter", "Enter", 0, 13, -1}, KeyRow{"Tab", "Tab", "Tab", 0, 9, -1},
        KeyRow{"Backspace", "Backspace", "Backspace", 0, 8, -1},
        KeyRow{"Escape", "Escape", "Escape", 0, 27, -1},
        KeyRow{"Delete", "Delete", "Delete", 0, 127, -1},
        KeyRow{"the keypad's Delete is special", "Delete", "NumpadDecimal", 0, -1, 111},
        KeyRow{"ctrl with a letter is its control byte", "x", "KeyX", kCtrl, 24, -1},
        KeyRow{"ctrl with an upper-case letter", "X", "KeyX", kCtrl | kShift, 24, -1},
        KeyRow{"ctrl with a bracket", "[", "BracketLeft", kCtrl, 27, -1},
        KeyRow{"ctrl with a brace stays", "{", "BracketLeft", kCtrl | kShift, '{', -1},
        KeyRow{"ctrl with a digit stays", "1", "Digit1", kCtrl, '1', -1},
        KeyRow{"ctrl with a backquote stays", "`", "Backquote", kCtrl, '`', -1},
        KeyRow{"AltGraph is no ctrl", "@", "KeyQ", kCtrl | kAltGraphKey, '@', -1},
        KeyRow{"the left arrow", "ArrowLeft", "ArrowLeft", 0, -1, 100},
        KeyRow{"the down arrow", "ArrowDown", "ArrowDown", 0, -1, 103},
        KeyRow{"End", "End", "End", 0, -1, 107}, KeyRow{"Clear", "Clear", "Numpad5", 0, -1, 110},
        KeyRow{"F1", "F1", "F1", 0, -1, 1}, KeyRow{"F12", "F12", "F12", 0, -1, 12},
        KeyRow{"F13 is none", "F13", "F13", 0, -1, -1},
        KeyRow{"the right shift", "Shift", "ShiftRight", kShift, -1, 113},
        KeyRow{"the left meta", "Meta", "MetaLeft", 0, -1, 118},
        KeyRow{"an old engine's OS key", "OS", "OSRight", 0, -1, 119},
        KeyRow{"a key with no name", "Unidentified", "", 0, -1, -1},
        KeyRow{"no key at all", "", "", 0, -1, -1},
        KeyRow{"a broken UTF-8 byte", "\xff", "", 0, -1, -1}),
    RowName());

// What the program gets and what the browser is told are separate columns, because a key can go to
// both.
struct KeyDownRow {
    const char* name;
    bool keyboard, special; // the program's callbacks
    KeyRecord key;
    // The flags keyDown() returns: kPreventDefault keeps the key from the browser, and 0 leaves it
    // there.
    int answer;
    std::vector<GlutEvent> expected;
};
HM_ROW_PRINTS_ITS_NAME(KeyDownRow)

class KeyDownTest : public testing::TestWithParam<KeyDownRow> {};

// The pointer last stood at (120, 30): keys come with the position the program last had.
TEST_P(KeyDownTest, GoesToTheProgramOrStaysTheBrowsers) {
    const KeyDownRow& r = GetParam();
    PageInput input;
    input.setWindow(800, 600);
    input.takes(r.keyboard, r.special);
    // A mouse move with no button held. It gives no event itself, as the rows with an empty list
    // show, but its position is remembered and comes with the key, 120.5 cut to 120.
    input.pointer({PointerRecord::Move, 1, false, -1, 0, 0, {120.5, 30, 0, 0, 800, 600}, 0});
    EXPECT_EQ(input.keyDown(r.key), r.answer);
    EXPECT_EQ(input.events, r.expected);
}

// Also used by the table of given keys below, because a key given again must be the same event as
// one that was typed.
constexpr GlutEvent kQ = {GlutEvent::Key, 'q', 0, 120, 30};

// Keys with a meaning in the browser, such as ctrl with r, Tab, F5 and Insert, go to the program
// and are still not prevented. Ctrl with r arrives as 114 - 96 = 18. Keys that belong to an input
// method or start an accent do neither: the program gets nothing and the browser goes on with
// them. The same holds for a key whose callback the program does not have.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyDownTest,
    testing::Values(
        KeyDownRow{
            "a key the program takes", true, false, {"q", "KeyQ", 0, false}, kPreventDefault, {kQ}},
        KeyDownRow{"a key with ctrl stays the browser's too",
                   true,
                   false,
                   {"r", "KeyR", kCtrl, false},
                   0,
                   {{GlutEvent::Key, 18, 0, 120, 30}}},
        KeyDownRow{"Tab still moves the focus",
                   true,
                   false,
                   {"Tab", "Tab", 0, false},
                   0,
                   {{GlutEvent::Key, 9, 0, 120, 30}}},
        KeyDownRow{"no keyboard callback", false, true, {"q", "KeyQ", 0, false}, 0, {}},
        KeyDownRow{"an arrow without special keys scrolls",
                   true,
                   false,
                   {"ArrowDown", "ArrowDown", 0, false},
                   0,
                   {}},
        KeyDownRow{"an arrow with special keys",
                   true,
                   true,
                   {"ArrowDown", "ArrowDown", 0, false},
                   kPreventDefault,
                   {{GlutEvent::Special, 103, 0, 120, 30}}},
        KeyDownRow{"F5 reaches the program and reloads",
                   true,
                   true,
                   {"F5", "F5", 0, false},
                   0,
                   {{GlutEvent::Special, 5, 0, 120, 30}}},
        KeyDownRow{"Insert reaches the program and the page",
                   true,
                   true,
                   {"Insert", "Insert", 0, false},
                   0,
                   {{GlutEvent::Special, 108, 0, 120, 30}}},
        KeyDownRow{"an input method at work", true, true, {"q", "KeyQ", 0, true}, 0, {}},
        KeyDownRow{"a dead key", true, true, {"Dead", "BracketLeft", 0, false}, 0, {}},
        KeyDownRow{"an input method's key", true, true, {"Process", "KeyQ", 0, false}, 0, {}}),
    RowName());

} // namespace

namespace {

// The value is an int and not a byte, so that rows can hold numbers no key has.
struct GivenRow {
    const char* name;
    bool keyboard, special; // the program's callbacks
    // Chooses which numbering the value belongs to, as the two overlap: 101 is a special key here
    // and the letter e as a byte.
    bool specialKey;
    int value;
    std::vector<GlutEvent> expected;
};
HM_ROW_PRINTS_ITS_NAME(GivenRow)

class GiveKeyTest : public testing::TestWithParam<GivenRow> {};

// The address's keys given again at load, where the pointer last was.
TEST_P(GiveKeyTest, IsTheKeyAgainOrNone) {
    const GivenRow& r = GetParam();
    PageInput input;
    input.setWindow(800, 600);
    input.takes(r.keyboard, r.special);
    input.pointer({PointerRecord::Move, 1, false, -1, 0, 0, {120.5, 30, 0, 0, 800, 600}, 0});
    input.giveKey(r.specialKey, r.value);
    EXPECT_EQ(input.events, r.expected);
}

// A value out of range must give nothing and not be cut to a byte, which would make 256 a 0 and -1
// a 255. A special key without its callback is dropped and does not fall back to the keyboard one,
// where 101 would arrive as an e.
INSTANTIATE_TEST_SUITE_P(
    Rows, GiveKeyTest,
    testing::Values(
        GivenRow{"a byte", true, false, false, 'q', {kQ}},
        GivenRow{"a control byte", true, false, false, 24, {{GlutEvent::Key, 24, 0, 120, 30}}},
        GivenRow{"the last byte", true, false, false, 255, {{GlutEvent::Key, 255, 0, 120, 30}}},
        GivenRow{"beyond a byte", true, true, false, 256, {}},
        GivenRow{"below a byte", true, true, false, -1, {}},
        GivenRow{"no keyboard callback", false, true, false, 'q', {}},
        GivenRow{"a special key", true, true, true, 101, {{GlutEvent::Special, 101, 0, 120, 30}}},
        GivenRow{"no special callback", true, false, true, 101, {}},
        GivenRow{"no special key 0", true, true, true, 0, {}}),
    RowName());

} // namespace
