/*
 * Maps operation names to calls of the share, notification, platform, ads and package services,
 * with text going in and text coming out. run() looks the name up, checks the number of arguments
 * and only then calls the table's function. To add an operation, add one entry whose count covers
 * each argument its function reads.
 */
#include "host/jni/DeveloperCalls.h"

#include "engine/core/Log.h"
#include "game/services/AdsBridge.h"
#include "game/services/AdsMgr.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Notification.h"
#include "game/services/bridge/__Platform.h"
#include "game/services/bridge/__Share.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

using Arguments = std::vector<std::string>;

// The functions index their arguments without a check of their own and rely on run() having
// compared the size with argumentCount. A count lower than the highest index used would read past
// the end of the vector.
struct Operation {
    size_t argumentCount;
    std::function<std::string(const Arguments&)> run;
};

std::string yesNo(bool answer) {
    return answer ? "true" : "false";
}

// Reads the leading digits and stops at the first other character: "12x" gives 12 and "-3" gives
// -3. Text with no number at the start, such as "abc" or "", or a number too large for int leaves
// the 0.
int toInt(const std::string& text) {
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

const std::map<std::string, Operation>& operations() {
    // Built at the first call and kept until the program ends, so iterators into it stay valid;
    // C++ makes this first initialization happen once even with several threads.
    static const std::map<std::string, Operation> table = {
        {"__Share::wechatImage",
         {4,
          [](const Arguments& a) {
              __Share::wechatImage(a[0], a[1], a[2], a[3]);
              // An empty text still tells the caller that the operation ran, unlike the nullopt of
              // a refused call.
              return std::string();
          }}},
        {"__Share::copyMgr",
         {1,
          [](const Arguments& a) {
              __Share::copyMgr(a[0]);
              return std::string();
          }}},
        {"__Share::openWechat",
         {0,
          [](const Arguments&) {
              return yesNo(__Share::openWechat());
          }}},
        {"__Notification::localNotification",
         {3,
          [](const Arguments& a) {
              // The second argument must be a number in text form; toInt() turns anything else
              // into 0.
              __Notification::localNotification(a[0], toInt(a[1]), a[2]);
              return std::string();
          }}},
        {"__Platform::openUrl",
         {1,
          [](const Arguments& a) {
              __Platform::openUrl(a[0]);
              return std::string();
          }}},
        {"AdsBridge::showBanner",
         {2,
          [](const Arguments& a) {
              // Only the exact text "true" counts as true; "TRUE" and "1" give false.
              AdsBridge::current().showBanner(a[0] == "true", a[1]);
              return std::string();
          }}},
        {"AdsBridge::hideBanner",
         {1,
          [](const Arguments& a) {
              AdsBridge::current().hideBanner(a[0]);
              return std::string();
          }}},
        {"AdsBridge::interstitialReady",
         {1,
          [](const Arguments& a) {
              return yesNo(AdsBridge::current().interstitialReady(a[0]));
          }}},
        {"AdsBridge::showInterstitial",
         {1,
          [](const Arguments& a) {
              AdsBridge::current().showInterstitial(a[0]);
              return std::string();
          }}},
        {"AdsBridge::isVideoReady",
         {1,
          [](const Arguments& a) {
              return yesNo(AdsBridge::current().isVideoReady(a[0]));
          }}},
        {"AdsBridge::showVideo",
         {1,
          [](const Arguments& a) {
              // Takes the caller's argument straight to the bridge, while "AdsMgr::showVideo"
              // below takes none and goes through the manager.
              return yesNo(AdsBridge::current().showVideo(a[0]));
          }}},
        {"AdsMgr::showVideo",
         {0,
          [](const Arguments&) {
              return yesNo(AdsMgr::getInstance()->showVideo());
          }}},
        {"PackageUtil::version",
         {0,
          [](const Arguments&) {
              return PackageUtil::version();
          }}},
        {"PackageUtil::packageName",
         {0,
          [](const Arguments&) {
              return PackageUtil::packageName();
          }}},
    };
    return table;
}

} // namespace

std::optional<std::string> DeveloperCalls::run(const std::string& operation, const Arguments& arguments) {
    const auto found = operations().find(operation);
    if (found == operations().end()) {
        engine::debugLog("developer calls: no operation %s", operation.c_str());
        return std::nullopt;
    }
    // Must match exactly: surplus arguments are refused as well, so a mistyped call is logged
    // instead of half obeyed.
    if (arguments.size() != found->second.argumentCount) {
        engine::debugLog("developer calls: %s takes %zu arguments, not %zu", operation.c_str(),
                         found->second.argumentCount, arguments.size());
        return std::nullopt;
    }
    return found->second.run(arguments);
}
