#pragma once

#include <jni.h>
#include <string>

namespace jni_host {

// Keeps the Java VM that loaded the library and the class loader of the code that loaded it. A
// thread the VM did not start (the game's own, an audio or loader thread) sees only the system
// classes through FindClass, so the app's classes are looked up through that loader.
void rememberJavaVm(JavaVM* vm, JNIEnv* loadingEnv);
// Forgets them (the library is being unloaded).
void forgetJavaVm(JNIEnv* env);

// The calling thread's JNIEnv for the scope's life. A thread the VM does not know is attached for
// the scope and detached at its end; get() is null when no VM loaded the library.
class ThreadEnv {
public:
    ThreadEnv();
    ~ThreadEnv();
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// A class by its JNI name ("com/framework/common/Share") through the app's class loader, as a local
// reference; null when there is none, with the exception cleared.
jclass findAppClass(JNIEnv* env, const char* name);

// Clears a pending exception; its description ("java.lang.IllegalStateException: ...") when there
// was one, else an empty text.
std::string takeException(JNIEnv* env);

} // namespace jni_host
