/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions: well-formed text survives the
 * round trip, and malformed input turns into U+FFFD instead of failing.
 */
#include "host/jni/JavaText.h"

#include <gtest/gtest.h>

namespace {

using jni_host::utf16ToUtf8;
using jni_host::utf8ToUtf16;

TEST(JavaTextTest, TextsRoundTripThroughUtf16) {
    // The length 10 is passed because a string built from the bare literal would stop at the
    // embedded NUL.
    const std::string texts[] = {"", "plain", "六合一 分数", "é", "🎲 dice", std::string("nul\0inside", 10)};
    for (const std::string& text : texts) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text) << text;
    }
    // Beyond the first 65536 characters: a surrogate pair, not two modified-UTF-8 triples.
    EXPECT_EQ(utf8ToUtf16("🎲"), std::u16string(u"\xD83C\xDFB2"));
}

TEST(JavaTextTest, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // Each rejected byte gives its own U+FFFD, so the two bytes of a cut sequence give two, and
    // valid text after a bad byte is kept.
    const Case cases[] = {
        {"a lone continuation byte", "a\x80z", u"a\xFFFDz"},
        {"a cut sequence at the end", "ok\xE5\x85", u"ok\xFFFD\xFFFD"},
        {"an overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"a byte that never starts a sequence", "\xFF!", u"\xFFFD!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
    }
}

TEST(JavaTextTest, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    // EF BF BD is U+FFFD written in UTF-8.
    EXPECT_EQ(utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

} // namespace
