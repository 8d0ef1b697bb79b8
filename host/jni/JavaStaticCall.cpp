/*
 * Runs one static Java method and turns a failed lookup or a Java exception into a log line and an
 * empty optional. The public functions are thin wrappers around invoke, which gets the thread's
 * env, opens a local frame, resolves the class and then the method, converts the arguments and
 * makes the call. Exceptions are cleared before the frame is popped, and nothing is cached between
 * calls.
 */
#include "host/jni/JavaStaticCall.h"

#include "engine/core/Log.h"
#include "host/jni/JavaEnv.h"
#include "host/jni/JavaText.h"

#include <jni.h>

namespace jni_host {
namespace {

// Selects the JNI call variant. It must agree with the return type in the method's signature,
// which JNI does not check.
enum class Answer { Void, Boolean, String };

// Local references of one call: the class, the texts passed and the text answered.
constexpr jint kLocalFrame = 16;

std::optional<jvalue> invoke(const StaticMethod& method, const std::vector<JavaArgument>& arguments,
                             Answer answer, std::string* text) {
    const ThreadEnv thread;
    JNIEnv* env = thread.get();
    if (env == nullptr) {
        engine::debugLog("jni: no Java VM; %s.%s does nothing", method.className, method.name);
        return std::nullopt;
    }
    // On a thread that stays attached, local references could pile up, so the frame frees them all
    // at once. Code added below must still reach PopLocalFrame rather than return early.
    if (env->PushLocalFrame(kLocalFrame) != JNI_OK) {
        engine::debugLog("jni: %s.%s: %s", method.className, method.name, takeException(env).c_str());
        return std::nullopt;
    }
    std::optional<jvalue> result;
    jclass owner = findAppClass(env, method.className);
    jmethodID id = owner != nullptr ? env->GetStaticMethodID(owner, method.name, method.signature) : nullptr;
    if (owner == nullptr) {
        engine::debugLog("jni: no class %s; %s does nothing", method.className, method.name);
    } else if (id == nullptr) {
        takeException(env);
        engine::debugLog("jni: no method %s.%s%s; the call does nothing", method.className, method.name,
                         method.signature);
    } else {
        // jvalue is a union: the member written for each argument has to match the parameter type
        // in the signature, z for a boolean, i for an int, l for a string.
        std::vector<jvalue> values(arguments.size());
        bool made = true;
        for (size_t i = 0; i < arguments.size(); ++i) {
            if (const bool* flag = std::get_if<bool>(&arguments[i])) {
                values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
            } else if (const int* number = std::get_if<int>(&arguments[i])) {
                values[i].i = *number;
            } else {
                values[i].l = newJavaString(env, std::get<std::string>(arguments[i]));
                made = made && values[i].l != nullptr;
            }
        }
        jvalue answered{};
        if (made) {
            switch (answer) {
            case Answer::Void:
                env->CallStaticVoidMethodA(owner, id, values.data());
                break;
            case Answer::Boolean:
                answered.z = env->CallStaticBooleanMethodA(owner, id, values.data());
                break;
            case Answer::String:
                answered.l = env->CallStaticObjectMethodA(owner, id, values.data());
                break;
            }
        }
        // Checked before the answer is read, because the return value means nothing when the
        // method threw.
        const std::string thrown = takeException(env);
        if (!thrown.empty()) {
            engine::debugLog("jni: %s.%s failed: %s", method.className, method.name, thrown.c_str());
        } else {
            // The text is copied while the frame is open; afterwards the reference in the returned
            // jvalue is dead, so callers must not use its l member.
            if (text != nullptr) {
                *text = toUtf8(env, static_cast<jstring>(answered.l));
            }
            result = answered;
        }
    }
    env->PopLocalFrame(nullptr);
    return result;
}

} // namespace

bool callVoid(const StaticMethod& method, const std::vector<JavaArgument>& arguments) {
    return invoke(method, arguments, Answer::Void, nullptr).has_value();
}

std::optional<bool> callBoolean(const StaticMethod& method, const std::vector<JavaArgument>& arguments) {
    const std::optional<jvalue> answer = invoke(method, arguments, Answer::Boolean, nullptr);
    // Keeps a failed call apart from a Java false: the first gives an empty optional, the second
    // an optional holding false.
    return answer ? std::optional<bool>(answer->z == JNI_TRUE) : std::nullopt;
}

std::optional<std::string> callString(const StaticMethod& method,
                                      const std::vector<JavaArgument>& arguments) {
    std::string text;
    // An empty optional means the call failed; an optional with an empty text means Java returned
    // null or "".
    return invoke(method, arguments, Answer::String, &text) ? std::optional<std::string>(text) : std::nullopt;
}

} // namespace jni_host
