#pragma once

#include <jni.h>
#include <string>
#include <string_view>

namespace jni_host {

// Java strings are UTF-16; the game's texts are UTF-8. JNI's own "UTF" calls use a modified UTF-8
// that differs for characters beyond the first 65536 and for NUL, so texts go through UTF-16 here.

// A Java string of the UTF-8 text (a byte that is not valid UTF-8 becomes U+FFFD); null, with an
// exception pending, when the VM is out of memory.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The UTF-8 text of a Java string; empty for null.
std::string toUtf8(JNIEnv* env, jstring text);

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace jni_host
