// The page's keys as freeglut on X reports them: by the character typed (KeyboardEvent.key, so
// any layout types what it shows), or, for a character GLUT cannot hand over (freeglut takes
// Latin-1 from X, so a Cyrillic or Greek letter would reach the program as nothing), the US
// character of the key's place (KeyboardEvent.code); and the keys freeglut calls special by
// their numbers.
#include <cstring>

#include "shell/web/page_input.h"

namespace {

bool is(const char* text, const char* name) {
    return std::strcmp(text, name) == 0;
}

// The one code point of a UTF-8 text, or -1 when the text is empty, not UTF-8, or longer.
long onlyCodePoint(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int length = 0;
    long code = 0;
    if (s[0] < 0x80) {
        length = 1, code = s[0];
    } else if ((s[0] & 0xe0) == 0xc0) {
        length = 2, code = s[0] & 0x1f;
    } else if ((s[0] & 0xf0) == 0xe0) {
        length = 3, code = s[0] & 0x0f;
    } else if ((s[0] & 0xf8) == 0xf0) {
        length = 4, code = s[0] & 0x07;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xc0) != 0x80) {
            return -1;
        }
        code = code << 6 | (s[i] & 0x3f);
    }
    return s[0] == 0 || s[length] != 0 ? -1 : code;
}

struct Place {
    const char* code;
    char plain, shifted;
};

// The US layout's characters of each key's place that is not a letter.
const Place kUsPlaces[] = {
    {"Backquote", '`', '~'},  {"Digit1", '1', '!'},      {"Digit2", '2', '@'},
    {"Digit3", '3', '#'},     {"Digit4", '4', '$'},      {"Digit5", '5', '%'},
    {"Digit6", '6', '^'},     {"Digit7", '7', '&'},      {"Digit8", '8', '*'},
    {"Digit9", '9', '('},     {"Digit0", '0', ')'},      {"Minus", '-', '_'},
    {"Equal", '=', '+'},      {"BracketLeft", '[', '{'}, {"BracketRight", ']', '}'},
    {"Backslash", '\\', '|'}, {"Semicolon", ';', ':'},   {"Quote", '\'', '"'},
    {"Comma", ',', '<'},      {"Period", '.', '>'},      {"Slash", '/', '?'},
    {"Space", ' ', ' '},
};

// The character a US keyboard types at the key's place, or -1.
int usCharacter(const KeyRecord& r) {
    const bool shift = (r.modifiers & kShiftKey) != 0;
    if (std::strncmp(r.code, "Key", 3) == 0 && r.code[3] >= 'A' && r.code[3] <= 'Z' &&
        r.code[4] == 0) {
        const bool caps = (r.modifiers & kCapsLockKey) != 0;
        return shift != caps ? r.code[3] : r.code[3] - 'A' + 'a';
    }
    for (const Place& p : kUsPlaces) {
        if (is(r.code, p.code)) {
            return shift ? p.shifted : p.plain;
        }
    }
    return -1;
}

struct Named {
    const char* name;
    int value;
};

const Named kNamedCharacters[] = {
    {"Enter", 13}, {"Tab", 9}, {"Backspace", 8}, {"Escape", 27}, {"Delete", 127},
};

const Named kSpecialKeys[] = {
    {"ArrowLeft", 100}, {"ArrowUp", 101},  {"ArrowRight", 102}, {"ArrowDown", 103},
    {"PageUp", 104},    {"PageDown", 105}, {"Home", 106},       {"End", 107},
    {"Insert", 108},    {"NumLock", 109},  {"Clear", 110},
};

// The modifier keys by their place, as freeglut numbers each side.
const Named kSides[] = {
    {"ShiftLeft", 112}, {"ShiftRight", 113}, {"ControlLeft", 114}, {"ControlRight", 115},
    {"AltLeft", 116},   {"AltRight", 117},   {"MetaLeft", 118},    {"MetaRight", 119},
    {"OSLeft", 118},    {"OSRight", 119},
};

bool keypadDelete(const KeyRecord& r) {
    return is(r.key, "Delete") && is(r.code, "NumpadDecimal"); // KP_Delete is special
}

} // namespace

int keyCharacter(const KeyRecord& r) {
    if (keypadDelete(r)) {
        return -1;
    }
    for (const Named& n : kNamedCharacters) {
        if (is(r.key, n.name)) {
            return n.value;
        }
    }
    long code = onlyCodePoint(r.key);
    if (code < 0 || code > 255) {
        code = usCharacter(r);
        if (code < 0) {
            return -1;
        }
    }
    const bool altGraph = (r.modifiers & kAltGraphKey) != 0;
    if ((r.modifiers & kCtrlKey) != 0 && !altGraph && code >= 64 && code < 128) {
        // Control with a letter or one of @ [ \ ] ^ _ is the control byte, as X makes it.
        const long upper = code >= 'a' && code <= 'z' ? code - 32 : code;
        if (upper <= 95) {
            return static_cast<int>(upper - 64);
        }
    }
    return static_cast<int>(code);
}

int specialKey(const KeyRecord& r) {
    for (const Named& n : kSpecialKeys) {
        if (is(r.key, n.name)) {
            return n.value;
        }
    }
    if (r.key[0] == 'F' && r.key[1] >= '1' && r.key[1] <= '9') {
        const int n = r.key[2] == 0 ? r.key[1] - '0'
                      : r.key[1] == '1' && r.key[2] >= '0' && r.key[2] <= '2' && r.key[3] == 0
                          ? 10 + r.key[2] - '0'
                          : 0;
        if (n > 0) {
            return n;
        }
    }
    if (keypadDelete(r)) {
        return 111;
    }
    for (const Named& n : kSides) {
        if (is(r.code, n.name)) {
            return n.value;
        }
    }
    return -1;
}
