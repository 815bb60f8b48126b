// Text from outside (file names, tokens) as a terminal may be shown it: no byte of it can end a
// line, move the cursor or start a terminal command, and nothing in it is invisible.
#pragma once

#include <cstddef>
#include <string>

namespace escape_detail {

// The length of the well-formed UTF-8 sequence at text[i] (2 to 4), or 0 if none starts there.
inline std::size_t utf8Length(const unsigned char* text, std::size_t i, std::size_t length) {
    const unsigned char lead = text[i];
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (i + n > length || text[i + 1] < low || text[i + 1] > high) {
        return 0;
    }
    for (std::size_t k = 2; k < n; ++k) {
        if (text[i + k] < 0x80 || text[i + k] > 0xbf) {
            return 0;
        }
    }
    return n;
}

} // namespace escape_detail

// Hands sink, in order, the pieces of text with C0 control bytes, DEL and a backslash written
// as escapes (\x0a, \x7f, \\); the C1 controls escaped in both their forms, the two-byte UTF-8
// one (U+0080 to U+009F as \xc2\x80 to \xc2\x9f) and a lone byte 0x80 to 0x9f outside any UTF-8
// sequence (which an 8-bit terminal takes as a command, 0x9b above all); and the byte-order
// mark U+FEFF, which shows as nothing, as \xef\xbb\xbf. Every other byte passes as it is, so a
// UTF-8 name reads as it is written. Each piece is a NUL-terminated string.
template <typename Sink> void forEachEscaped(const char* text, std::size_t length, Sink sink) {
    static const char kHex[] = "0123456789abcdef";
    auto escape = [&](unsigned char byte) {
        const char piece[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15], '\0'};
        sink(piece);
    };
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte == '\\') {
            sink("\\\\");
            continue;
        }
        if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
            continue;
        }
        if (byte < 0x80) {
            const char piece[] = {text[i], '\0'};
            sink(piece);
            continue;
        }
        const std::size_t n = escape_detail::utf8Length(bytes, i, length);
        if (n == 0) {
            // Not UTF-8: a lead byte without its sequence passes, a stray C1 byte does not.
            if (byte <= 0x9f) {
                escape(byte);
            } else {
                const char piece[] = {text[i], '\0'};
                sink(piece);
            }
            continue;
        }
        const bool c1 = n == 2 && byte == 0xc2 && bytes[i + 1] <= 0x9f;
        const bool bom = n == 3 && byte == 0xef && bytes[i + 1] == 0xbb && bytes[i + 2] == 0xbf;
        for (std::size_t k = 0; k < n; ++k) {
            if (c1 || bom) {
                escape(bytes[i + k]);
            } else {
                const char piece[] = {text[i + k], '\0'};
                sink(piece);
            }
        }
        i += n - 1;
    }
}

// The escaped text as one string, for messages.
inline std::string escapedText(const char* text, std::size_t length) {
    std::string out;
    out.reserve(length);
    forEachEscaped(text, length, [&](const char* piece) { out += piece; });
    return out;
}

// A file name as a message shows it: escaped, and an empty name as '' so that it is seen.
inline std::string shownName(const std::string& name) {
    return name.empty() ? std::string("''") : escapedText(name.data(), name.size());
}
