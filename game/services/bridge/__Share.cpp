/*
 * Passes sharing, clipboard and messaging requests to the installed host.
 */
#include "game/services/bridge/__Share.h"

#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "game/services/bridge/Host.h"

void __Share::wechatImage(const std::string& title, const std::string& text, const std::string& link,
                          const std::string& image) {
    // The host gets a full path; `image` must be relative, as joining an absolute path would
    // discard the writable directory.
    const std::string path = (engine::files().writablePath() / image).string();
    Host::current().shareImage(title, text, link, path);
}

void __Share::copyMgr(const std::string& text) {
    Host::current().copyToClipboard(text);
}

bool __Share::openWechat() {
    return Host::current().openMessagingApp();
}
