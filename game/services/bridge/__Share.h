#pragma once

#include <string>

// Sharing, the clipboard and the messaging app, through the host.
class __Share {
public:
    // Shares `image` (a file name in the writable directory, "screenshoot.png") with a title, a
    // text and a link; Notifications::kShareSucceeded follows when the host reports success.
    static void wechatImage(const std::string& title, const std::string& text, const std::string& link,
                            const std::string& image);
    static void copyMgr(const std::string& text);
    // True when the messaging app could be opened.
    static bool openWechat();
};
