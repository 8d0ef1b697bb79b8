/*
 * Decides whether a text may be a nickname by decoding it code point by code point:
 * isValidNickname runs the loop, and nextCodePoint moves the shared index past the bytes it reads,
 * so the length counts code points, not bytes.
 */
#include "server/http/Nickname.h"

namespace {

// The code point starting at `text[i]`, advancing `i`; -1 for bytes that are not well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
long nextCodePoint(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    long point = 0;
    long lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, point = lead & 0x07, lowest = 0x10000;
    } else {
        return -1;
    }
    // Each following byte adds six bits, and the size is tested before the read. E2 80 A8 gives 2,
    // 0x80, then 0x2028.
    for (int k = 0; k < length; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return -1;
        }
        point = (point << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // The lower bound refuses overlong forms: C0 80 decodes to 0, below 0x80.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return -1;
    }
    return point;
}

} // namespace

bool isValidNickname(std::string_view text) {
    int characters = 0;
    size_t i = 0;
    while (i < text.size()) {
        const long point = nextCodePoint(text, i);
        // Malformed bytes arrive as -1, so the first comparison refuses them too.
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029) {
            return false;
        }
        if (++characters > kMaxNicknameCharacters) {
            return false;
        }
    }
    return characters > 0;
}
