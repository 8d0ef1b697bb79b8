/*
 * Puts a set of engine services over a temporary directory and takes them out again. The
 * constructor and relaunch() both go through install(), which resets the managers and their hooks
 * before handing over raw pointers to services this object still owns.
 */
#include "tests/data/GameTestEnvironment.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"

namespace testsupport {

GameTestEnvironment::GameTestEnvironment()
    : files_(std::make_unique<engine::FileUtils>(root_ / "assets", root_ / "writable")),
      settings_(std::make_unique<engine::SettingsStore>(root_ / "writable" / "settings.json")) {
    std::filesystem::create_directories(root_ / "assets");
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    install();
}

// The services and the log sink, which captures this object, are withdrawn here because the body
// runs before the members are destroyed.
GameTestEnvironment::~GameTestEnvironment() {
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    engine::installServices({});
    engine::setLogSink({});
}

void GameTestEnvironment::writeAsset(const std::string& name, const std::string& contents) const {
    writeFile(files_->assetRoot() / name, contents);
}

void GameTestEnvironment::relaunch() {
    // The file path is read before the assignment destroys the old store; install() must follow,
    // as the services still point at that one.
    settings_ = std::make_unique<engine::SettingsStore>(settings_->file());
    install();
}

void GameTestEnvironment::install() {
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    engine::installServices({files_.get(), settings_.get(), &clock, &random, &audio});
}

} // namespace testsupport
