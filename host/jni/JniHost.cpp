/*
 * Carries the game's sharing, clipboard, reminder, link, version and ad requests over to Java. A
 * method names a class, a method and a JNI signature, adds the arguments and passes them to the
 * static-call helper. Queries come back as optionals, and a call without an answer becomes false
 * or an empty text. Leaving the game goes another way: it posts work to the director's main-thread
 * queue.
 */
#include "host/jni/JniHost.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "game/services/bridge/NativeEntryPoints.h"
#include "host/jni/JavaStaticCall.h"

#include <filesystem>

namespace {

constexpr const char* kShare = "com/framework/common/Share";
constexpr const char* kNotificationUtil = "com/framework/common/NotificationUtil";
constexpr const char* kCommon = "com/framework/common/Common";
constexpr const char* kAdsMgr = "com/framework/common/AdsMgr";
constexpr const char* kPackageUtil = "com/framework/common/PackageUtil";

// In a JNI signature the argument types stand in the parentheses and the return type after them: V
// is void, Z boolean. It must agree exactly with the Java declaration, or the method is not found.
constexpr const char* kTextVoid = "(Ljava/lang/String;)V";
constexpr const char* kTextBoolean = "(Ljava/lang/String;)Z";
constexpr const char* kString = "()Ljava/lang/String;";

} // namespace

void JniHost::shareImage(const std::string& title, const std::string& text, const std::string& link,
                         const std::string& imagePath) {
    // The app side takes the picture's name in the writable directory.
    const std::filesystem::path relative =
        std::filesystem::path(imagePath).lexically_relative(engine::files().writablePath());
    // The comparison works on the path text alone. With the writable directory /data/files,
    // /data/files/shots/a.png becomes shots/a.png, while /sdcard/a.png would become
    // ../../sdcard/a.png and is therefore passed on whole. An empty result means that no relative
    // path exists, as between an absolute and a relative path.
    const std::string image = relative.empty() || *relative.begin() == ".." ? imagePath : relative.string();
    jni_host::callVoid({kShare, "wechatImage",
                        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
                       {title, text, link, image});
}

void JniHost::copyToClipboard(const std::string& text) {
    jni_host::callVoid({kShare, "copyMgr", kTextVoid}, {text});
}

bool JniHost::openMessagingApp() {
    // A failed call and a plain "no" both come out as false, so the caller cannot tell them apart.
    return jni_host::callBoolean({kShare, "openWechat", "()Z"}).value_or(false);
}

void JniHost::scheduleReminder(const std::string& text, int seconds) {
    jni_host::callVoid({kNotificationUtil, "localNotification", "(Ljava/lang/String;I)V"}, {text, seconds});
}

void JniHost::openUrl(const std::string& link) {
    jni_host::callVoid({kCommon, "openUrl", kTextVoid}, {link});
}

std::string JniHost::versionName() {
    return jni_host::callString({kPackageUtil, "versionName", kString}).value_or("");
}

std::string JniHost::packageName() {
    return jni_host::callString({kPackageUtil, "packageName", kString}).value_or("");
}

void JniHost::requestExit() {
    // The lambda captures nothing, so it does not depend on this object when the queue runs it.
    engine::Director::instance().mainThreadQueue().post(
        [] { Java_com_framework_common_AppActivity_nativeExit(); });
}

void JniHost::showBanner(bool flag, const std::string& network) {
    jni_host::callVoid({kAdsMgr, "showBanner", "(ZLjava/lang/String;)V"}, {flag, network});
}

void JniHost::hideBanner(const std::string& network) {
    jni_host::callVoid({kAdsMgr, "hideBanner", kTextVoid}, {network});
}

bool JniHost::interstitialReady(const std::string& network) {
    return jni_host::callBoolean({kAdsMgr, "interstitialReady", kTextBoolean}, {network}).value_or(false);
}

void JniHost::showInterstitial(const std::string& network) {
    jni_host::callVoid({kAdsMgr, "showInterstitial", kTextVoid}, {network});
}

bool JniHost::isVideoReady(const std::string& network) {
    return jni_host::callBoolean({kAdsMgr, "isVideoReady", kTextBoolean}, {network}).value_or(false);
}

void JniHost::playVideo(const std::string& network) {
    // The Java method is called showVideo, unlike this one; the text must follow the Java name.
    jni_host::callVoid({kAdsMgr, "showVideo", kTextVoid}, {network});
}
