// Everything the library exports: JNI_OnLoad and the native methods of the app's Java classes and
// of the headless launcher. The app's entry points may be called from any Java thread: each hands
// its work to the game's thread, where the notifications are posted in the order of the calls.

#include "engine/core/Log.h"
#include "game/services/bridge/NativeEntryPoints.h"
#include "host/jni/DeveloperCalls.h"
#include "host/jni/HeadlessGame.h"
#include "host/jni/JavaEnv.h"
#include "host/jni/JavaStaticCall.h"
#include "host/jni/JavaText.h"
#include "host/jni/RunningGame.h"

#include <jni.h>
#include <memory>
#include <thread>

namespace {

using jni_host::RunningGame;

// The parameter type picks the overload. The exported functions below share their names with
// functions that take no arguments, and only those match this pointer type, so the posted work is
// not the exported function itself.
void onGameThread(const char* what, void (*entryPoint)()) {
    RunningGame::post(what, entryPoint);
}

// The launcher's game: made, stepped and ended on one thread, the game's.
struct LauncherGame {
    // Null before nativeStart, after a start that failed and after nativeStop.
    std::unique_ptr<HeadlessGame> game;
    std::thread::id thread;
    // Stays true after a failed start and after nativeStop, so a process gets one attempt.
    bool started = false;
};

// Never destroyed: a VM that exits without stopping the game leaves it to the process's end, not
// to static destructors that would run after the game's managers are gone.
LauncherGame& launcher() {
    static auto* state = new LauncherGame;
    return *state;
}

// The running game when called on its thread; else null, logged.
HeadlessGame* gameOnThisThread(const char* what) {
    LauncherGame& state = launcher();
    if (!state.game) {
        engine::debugLog("launcher: %s without a running game", what);
        return nullptr;
    }
    if (state.thread != std::this_thread::get_id()) {
        engine::debugLog("launcher: %s must be called on the game's thread", what);
        return nullptr;
    }
    return state.game.get();
}

} // namespace

extern "C" {

// The VM calls this on the thread that loads the library, which is the thread whose context class
// loader rememberJavaVm keeps. Returning JNI_ERR makes the load fail on the Java side.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    jni_host::rememberJavaVm(vm, static_cast<JNIEnv*>(env));
    return JNI_VERSION_1_6;
}

// The env is needed to delete the global reference to the class loader.
JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) {
        jni_host::forgetJavaVm(static_cast<JNIEnv*>(env));
    }
}

// The app's Java side.

JNIEXPORT void JNICALL Java_com_framework_common_AdsMgr_nativeOnVideoClosed(JNIEnv*, jclass) {
    onGameThread("AdsMgr.nativeOnVideoClosed", Java_com_framework_common_AdsMgr_nativeOnVideoClosed);
}

// The VM finds these functions by name, built from the Java package, class and method, so renaming
// any of those in Java means renaming the export too.
JNIEXPORT void JNICALL Java_com_tevnu_gdt_GDT_nativeOnADClosed(JNIEnv*, jclass) {
    onGameThread("GDT.nativeOnADClosed", Java_com_tevnu_gdt_GDT_nativeOnADClosed);
}

JNIEXPORT void JNICALL Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed(JNIEnv*, jclass) {
    onGameThread("BaiduAD.nativeOnADClosed", Java_com_tevnu_baiduad_BaiduAD_nativeOnADClosed);
}

JNIEXPORT void JNICALL Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed(JNIEnv*, jclass) {
    onGameThread("QH360AD.nativeOnADClosed", Java_com_tevnu_qh360ad_QH360AD_nativeOnADClosed);
}

JNIEXPORT void JNICALL Java_com_framework_common_Share_nativeShareSuccessNotification(JNIEnv*, jclass) {
    onGameThread("Share.nativeShareSuccessNotification",
                 Java_com_framework_common_Share_nativeShareSuccessNotification);
}

JNIEXPORT void JNICALL Java_com_framework_common_AppActivity_nativeExit(JNIEnv*, jclass) {
    onGameThread("AppActivity.nativeExit", Java_com_framework_common_AppActivity_nativeExit);
}

// The two that answer at once read only what does not change while the game runs.

JNIEXPORT jstring JNICALL Java_com_framework_common_Share_nativeGetWritablePath(JNIEnv* env, jclass) {
    // Answered on the calling thread, since Java waits for the value. Before the game has started
    // Java gets an empty string, not null.
    const std::optional<std::string> path = RunningGame::writablePath();
    if (!path) {
        engine::debugLog("jni: Share.nativeGetWritablePath before the game started; empty");
    }
    return jni_host::newJavaString(env, path.value_or(""));
}

JNIEXPORT jobject JNICALL Java_com_framework_common_GlobalDefine_nativeGetConfig(JNIEnv* env, jclass) {
    const std::map<std::string, std::string> config = hostConfiguration();
    // HashMap is a system class, so plain FindClass finds it on any thread and findAppClass is not
    // needed. Where a lookup here fails, null is returned with the exception still pending, and
    // Java sees it thrown when the native method returns.
    jclass mapClass = env->FindClass("java/util/HashMap");
    if (mapClass == nullptr) {
        return nullptr;
    }
    jmethodID construct = env->GetMethodID(mapClass, "<init>", "(I)V");
    jmethodID put =
        env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    if (construct == nullptr || put == nullptr) {
        return nullptr;
    }
    // The size is only the initial capacity; the map can still grow.
    jobject map = env->NewObject(mapClass, construct, static_cast<jint>(config.size()));
    for (const auto& [key, value] : config) {
        // Catches a failed NewObject on the first turn and, on later ones, an exception left by
        // the turn before.
        if (map == nullptr || env->ExceptionCheck()) {
            return nullptr;
        }
        jstring javaKey = jni_host::newJavaString(env, key);
        jstring javaValue = jni_host::newJavaString(env, value);
        if (javaKey != nullptr && javaValue != nullptr) {
            // put returns the value it replaced, null for a new key, as another local reference.
            // It is released along with the key and value on each turn, because the VM only
            // promises a native method room for 16 local references, however large the
            // configuration is.
            env->DeleteLocalRef(env->CallObjectMethod(map, put, javaKey, javaValue));
        }
        env->DeleteLocalRef(javaKey);
        env->DeleteLocalRef(javaValue);
    }
    // Covers the last turn, and also a failed NewObject when the configuration is empty and the
    // loop never ran.
    if (env->ExceptionCheck()) {
        return nullptr;
    }
    engine::debugLog("config load end!");
    return map;
}

// The headless launcher (com.sixfold.host.HeadlessGame).

JNIEXPORT jboolean JNICALL Java_com_sixfold_host_HeadlessGame_nativeStart(JNIEnv* env, jclass,
                                                                          jstring assetDir, jstring dataDir,
                                                                          jstring language, jlong seed,
                                                                          jint autoplayTaps, jint width,
                                                                          jint height) {
    LauncherGame& state = launcher();
    if (state.started) {
        engine::debugLog("launcher: one game per process, and one has started");
        return JNI_FALSE;
    }
    // Set before the start is tried, so a failed start uses up the process's one attempt as well.
    state.started = true;
    HeadlessGame::Options options;
    options.assetDir = jni_host::toUtf8(env, assetDir);
    options.dataDir = jni_host::toUtf8(env, dataDir);
    options.language = jni_host::toUtf8(env, language);
    // Keeps the low 32 bits of the Java long: 4294967297 becomes 1.
    options.seed = static_cast<uint32_t>(seed);
    options.autoplayTaps = autoplayTaps;
    options.width = width;
    options.height = height;
    // The calling thread becomes the game's thread. From here on gameOnThisThread turns away
    // launcher calls made on another one.
    state.thread = std::this_thread::get_id();
    state.game = HeadlessGame::start(options);
    return state.game ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_sixfold_host_HeadlessGame_nativeStep(JNIEnv*, jclass, jint frames) {
    HeadlessGame* game = gameOnThisThread("nativeStep");
    // False also stands for a missing game or the wrong thread; only the log tells these apart
    // from a game that has ended.
    return game != nullptr && game->step(frames) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_sixfold_host_HeadlessGame_nativeStatus(JNIEnv* env, jclass) {
    HeadlessGame* game = gameOnThisThread("nativeStatus");
    // The fallback has the same key=value form as the game's own status, so the launcher can read
    // running from either.
    return jni_host::newJavaString(env, game != nullptr ? game->status() : "running=false");
}

JNIEXPORT void JNICALL Java_com_sixfold_host_HeadlessGame_nativeCallBridge(JNIEnv* env, jclass,
                                                                           jstring operation,
                                                                           jobjectArray arguments,
                                                                           jboolean fromNativeThread) {
    // The name and arguments are copied into C++ strings here because the Java references are
    // valid only on this thread and until this method returns, while the posted work runs on the
    // game's thread. This call does not go through gameOnThisThread, so it is open to other
    // threads.
    std::string name = jni_host::toUtf8(env, operation);
    std::vector<std::string> texts;
    const jsize count = arguments != nullptr ? env->GetArrayLength(arguments) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(arguments, i));
        texts.push_back(jni_host::toUtf8(env, text));
        // Released for each element, so a long array does not fill the local reference table.
        env->DeleteLocalRef(text);
    }
    RunningGame::post("nativeCallBridge", [name, texts, fromNativeThread] {
        std::optional<std::string> answer;
        // The spawned thread may capture by reference, since join ends it before `answer` is read
        // or goes out of scope.
        if (fromNativeThread == JNI_TRUE) {
            // A thread the Java VM has never seen, as the game's own threads are; the game waits.
            std::thread([&] { answer = DeveloperCalls::run(name, texts); }).join();
        } else {
            answer = DeveloperCalls::run(name, texts);
        }
        // Sent from the game's thread in both cases. The launcher gets its answer through this
        // callback, not a return value, and an operation without an answer is reported as "(no
        // such call)".
        jni_host::callVoid(
            {"com/sixfold/host/HeadlessGame", "onBridgeAnswer", "(Ljava/lang/String;Ljava/lang/String;)V"},
            {name, answer.value_or("(no such call)")});
    });
}

JNIEXPORT jboolean JNICALL Java_com_sixfold_host_HeadlessGame_nativeSaveFrame(JNIEnv* env, jclass,
                                                                              jstring path) {
    HeadlessGame* game = gameOnThisThread("nativeSaveFrame");
    // The game is checked first, so without one, or on the wrong thread, the path is not even
    // converted and Java gets false.
    return game != nullptr && game->saveFrame(jni_host::toUtf8(env, path)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_sixfold_host_HeadlessGame_nativeEnterBackground(JNIEnv*, jclass) {
    if (HeadlessGame* game = gameOnThisThread("nativeEnterBackground")) {
        game->enterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_sixfold_host_HeadlessGame_nativeEnterForeground(JNIEnv*, jclass) {
    if (HeadlessGame* game = gameOnThisThread("nativeEnterForeground")) {
        game->enterForeground();
    }
}

JNIEXPORT void JNICALL Java_com_sixfold_host_HeadlessGame_nativeStop(JNIEnv*, jclass) {
    if (gameOnThisThread("nativeStop") != nullptr) {
        // Destroys the game on its own thread. The pointer is already null while the destructor
        // runs, so a launcher call made from inside it finds no game, and a second nativeStop only
        // logs.
        launcher().game.reset();
    }
}

} // extern "C"
