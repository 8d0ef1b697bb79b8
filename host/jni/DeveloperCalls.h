#pragma once

#include <optional>
#include <string>
#include <vector>

// The developer's test scene as calls: each service of the bridge by its operation's name
// ("__Share::wechatImage", "AdsBridge::isVideoReady", "AdsMgr::showVideo", ...), run on the game's
// thread with text arguments. Nothing in the game's screens reaches them.
class DeveloperCalls {
public:
    // The operation's answer as text ("true", "false", a text, or empty for an operation without
    // one); nothing (logged) for an unknown operation or a wrong number of arguments.
    static std::optional<std::string> run(const std::string& operation,
                                          const std::vector<std::string>& arguments);
};
