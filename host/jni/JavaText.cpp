/*
 * Converts between UTF-8 and Java's UTF-16 one code point at a time. utf8ToUtf16 reads through
 * decodeUtf8 and utf16ToUtf8 writes through appendUtf8, while newJavaString and toUtf8 add the JNI
 * string calls. Malformed input is replaced rather than refused, and conversion carries on behind
 * it.
 */
#include "host/jni/JavaText.h"

#include <cstdint>

namespace jni_host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at `at`, advancing it; U+FFFD for a malformed, overlong or surrogate
// sequence, which then covers one byte.
char32_t decodeUtf8(std::string_view text, size_t& at) {
    // The caller keeps `at` inside the text. The cast matters where char is signed: bytes from
    // 0x80 up would otherwise be negative and pass the ASCII test.
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        // The lowest code point that needs this length. The bytes C0 80 decode to 0, which is
        // below 0x80, so they are refused as overlong and come out as two U+FFFD.
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        smallest = 0x10000;
    } else {
        // Reached by a continuation byte without a lead (0x80 to 0xBF) and by 0xF8 and above.
        ++at;
        return kReplacement;
    }
    if (at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return point;
}

// Does not check its input: utf16ToUtf8 has already replaced lone surrogates, and a surrogate pair
// cannot exceed 0x10FFFF.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const char32_t point = decodeUtf8(utf8, at);
        if (point >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its lower ten,
            // 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(point);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t at = 0; at < utf16.size(); ++at) {
        char32_t point = utf16[at];
        if (point >= 0xD800 && point <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
            utf16[at + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (utf16[at + 1] - 0xDC00);
            // The low surrogate has been used up with the high one; without this step it would be
            // read again as a lone surrogate.
            ++at;
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            point = kReplacement; // a lone surrogate
        }
        appendUtf8(out, point);
    }
    return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a NUL inside the text is kept.
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

} // namespace jni_host
