#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace jni_host {

// A static Java method by class, name and JNI signature.
struct StaticMethod {
    const char* className; // "com/framework/common/Share"
    const char* name;
    const char* signature; // "(Ljava/lang/String;)V"
};

// An argument: a boolean, an int or a text (passed as a Java string made from UTF-8).
using JavaArgument = std::variant<bool, int, std::string>;

// Calls a static method from any thread (attaching it for the call when the VM does not know it).
// When the class or method cannot be found, the VM is absent or the method throws, the call does
// nothing more, logs one line and answers nothing; a pending exception is always cleared. The
// answer of a String method may be null, read as an empty text.
bool callVoid(const StaticMethod& method, const std::vector<JavaArgument>& arguments = {});
std::optional<bool> callBoolean(const StaticMethod& method, const std::vector<JavaArgument>& arguments = {});
std::optional<std::string> callString(const StaticMethod& method,
                                      const std::vector<JavaArgument>& arguments = {});

} // namespace jni_host
