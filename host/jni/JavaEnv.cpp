/*
 * Gives native code a JNIEnv on whatever thread it runs and looks up the app's classes from there.
 * rememberJavaVm fills two process-wide atomics, which ThreadEnv and findAppClass read later and
 * forgetJavaVm empties again. takeException follows the calls that may throw, because JNI permits
 * very few calls while an exception is pending.
 */
#include "host/jni/JavaEnv.h"

#include "host/jni/JavaText.h"

#include <algorithm>
#include <atomic>

namespace jni_host {
namespace {

std::atomic<JavaVM*> javaVm{nullptr};
// A global reference, set once while the library loads and cleared when it unloads.
std::atomic<jobject> appClassLoader{nullptr};

} // namespace

// The VM is stored before the loader is looked up, so if that lookup fails ThreadEnv still works
// and findAppClass falls back to FindClass.
void rememberJavaVm(JavaVM* vm, JNIEnv* loadingEnv) {
    javaVm = vm;
    // The context class loader of the thread loading the library is the app's.
    jclass threadClass = loadingEnv->FindClass("java/lang/Thread");
    if (threadClass == nullptr) {
        takeException(loadingEnv);
        return;
    }
    jmethodID currentThread =
        loadingEnv->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jmethodID contextLoader =
        loadingEnv->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    if (currentThread == nullptr || contextLoader == nullptr) {
        takeException(loadingEnv);
        return;
    }
    jobject thread = loadingEnv->CallStaticObjectMethod(threadClass, currentThread);
    jobject loader = takeException(loadingEnv).empty() && thread != nullptr
                         ? loadingEnv->CallObjectMethod(thread, contextLoader)
                         : nullptr;
    if (takeException(loadingEnv).empty() && loader != nullptr) {
        // A local reference would end when the load returns and is valid on this thread only; the
        // global one can be used from any thread until forgetJavaVm deletes it.
        appClassLoader = loadingEnv->NewGlobalRef(loader);
    }
}

void forgetJavaVm(JNIEnv* env) {
    // The exchange takes and clears the pointer in one step, so a second call finds null and does
    // not delete the reference twice.
    if (jobject loader = appClassLoader.exchange(nullptr)) {
        env->DeleteGlobalRef(loader);
    }
    javaVm = nullptr;
}

ThreadEnv::ThreadEnv() {
    JavaVM* vm = javaVm;
    if (vm == nullptr) {
        return;
    }
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        // attached_ stays false here, so a ThreadEnv nested in another, or one on a Java thread,
        // does not detach a thread it did not attach.
        return;
    }
    JavaVMAttachArgs arguments{JNI_VERSION_1_6, const_cast<char*>("sixfold-native"), nullptr};
    if (vm->AttachCurrentThread(&env, &arguments) == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
        attached_ = true;
    }
}

ThreadEnv::~ThreadEnv() {
    if (attached_) {
        javaVm.load()->DetachCurrentThread();
    }
}

jclass findAppClass(JNIEnv* env, const char* name) {
    jobject loader = appClassLoader;
    if (loader == nullptr) {
        jclass found = env->FindClass(name);
        takeException(env);
        return found;
    }
    // loadClass wants dots where FindClass wants slashes: "com/framework/common/Share" becomes
    // "com.framework.common.Share".
    std::string binaryName = name;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring javaName = newJavaString(env, binaryName);
    jobject found = loadClass != nullptr && javaName != nullptr
                        ? env->CallObjectMethod(loader, loadClass, javaName)
                        : nullptr;
    if (!takeException(env).empty()) {
        found = nullptr;
    }
    env->DeleteLocalRef(javaName);
    env->DeleteLocalRef(loaderClass);
    return static_cast<jclass>(found);
}

std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown == nullptr) {
        return {};
    }
    env->ExceptionClear();
    // This text stands when toString cannot be called, throws or returns null, so callers that
    // test for an empty result still see that something was thrown.
    std::string description = "an exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    jmethodID toString =
        objectClass != nullptr ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString != nullptr) {
        auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text != nullptr) {
            description = toUtf8(env, text);
            env->DeleteLocalRef(text);
        }
    }
    env->DeleteLocalRef(objectClass);
    env->DeleteLocalRef(thrown);
    return description;
}

} // namespace jni_host
