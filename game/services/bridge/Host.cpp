#include "game/services/bridge/Host.h"

namespace {

class AbsentHost final : public Host {
public:
    void shareImage(const std::string&, const std::string&, const std::string&, const std::string&) override {
    }
    void copyToClipboard(const std::string&) override {}
    bool openMessagingApp() override { return false; }
    void scheduleReminder(const std::string&, int) override {}
    void openUrl(const std::string&) override {}
    std::string versionName() override { return {}; }
    std::string packageName() override { return {}; }
    void requestExit() override {}
};

std::shared_ptr<Host>& installed() {
    static std::shared_ptr<Host> host = std::make_shared<AbsentHost>();
    return host;
}

} // namespace

// The reference does not keep the host alive, so fetch it for each call instead of storing it
// across an install.
Host& Host::current() {
    return *installed();
}

void Host::install(std::shared_ptr<Host> host) {
    // Replacing null here keeps the pointer non-null, which current() relies on when
    // dereferencing.
    installed() = host ? std::move(host) : std::make_shared<AbsentHost>();
}
