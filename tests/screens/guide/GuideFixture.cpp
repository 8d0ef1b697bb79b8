#include "tests/screens/guide/GuideFixture.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/data/GameSingletons.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextMgr.h"
#include "tests/support/LogFaults.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace guidetest {

namespace {

constexpr double kOpeningSeconds = 1.5;

GameGuideUI* findGuide(engine::Node& node) {
    if (auto* guide = dynamic_cast<GameGuideUI*>(&node)) {
        return guide;
    }
    for (const auto& child : node.getChildren()) {
        if (GameGuideUI* guide = findGuide(*child)) {
            return guide;
        }
    }
    return nullptr;
}

} // namespace

void GuideTest::SetUp() {
    engine::TestDriver::Options options;
    options.assetRoot = std::filesystem::path(SIXFOLD_TEST_SOURCE_DIR) / "assets";
    options.searchPaths = {"csv", "json", "fonts", "sound", "res", "res/common"};
    options.soundsMustExist = true;
    driver = std::make_unique<engine::TestDriver>(options);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider([this] { return language; });
    SoundMgr::setVibrator([](double) {});

    engine::MainThreadQueue& queue = driver->director().mainThreadQueue();
    offscreen = engine::OffscreenGraphics::create(
        driver->files(), [&queue](std::function<void()> task) { queue.post(std::move(task)); });
    ASSERT_NE(offscreen, nullptr);
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation.plist");
    offscreen->graphics().spriteFrames().addSpriteFramesWithFile("res/animation/animation2.plist");
    driver->setScreenshotter([this](engine::Director& director, const std::filesystem::path& path) {
        offscreen->drawFrame(director, SDL_Color{0, 0, 0, 255});
        return offscreen->saveFrame(path.string());
    });
}

void GuideTest::TearDown() {
    // Nodes hold textures of the offscreen renderer: they go first, then the renderer, then the
    // managers and the services.
    if (driver && driver->scene() != nullptr) {
        driver->scene()->removeAllChildren();
        driver->step(0.0);
    }
    offscreen.reset();
    driver.reset();
    GameSingletons::resetForTesting();
    TextMgr::setLanguageProvider({});
    SoundMgr::setVibrator({});
    engine::setLogSink({});
}

GameGuideUI* GuideTest::startFirstTime() {
    auto scene = GameGuideUI::createScene(true);
    EXPECT_NE(scene, nullptr);
    driver->runScene(scene);
    driver->step(0.0);
    return guide();
}

GameGuideUI* GuideTest::startHelp() {
    auto scene = engine::Scene::create();
    auto menu = engine::Node::create();
    menu->setName("Menu");
    scene->addChild(menu);
    driver->runScene(scene);
    auto screen = GameGuideUI::create(false);
    EXPECT_NE(screen, nullptr);
    menu->addChild(screen, 10);
    driver->step(0.0);
    return guide();
}

GameGuideUI* GuideTest::guide() const {
    return driver->scene() != nullptr ? findGuide(*driver->scene()) : nullptr;
}

void GuideTest::passOpening() {
    driver->advance(kOpeningSeconds);
}

void GuideTest::tapCell(int cell) {
    driver->tap("touchLayout_" + std::to_string(cell));
}

std::string GuideTest::stepLabel() const {
    return driver->textOf("layout/textStep").value_or("<no label>");
}

std::string GuideTest::stepText(int step) {
    return TextMgr::VALUE("TID_TUTORIAL_TEXT_" + std::to_string(step));
}

std::vector<std::string> GuideTest::missingLines() const {
    return testsupport::faultLines(logLines);
}

int GuideTest::timesPlayed(const std::string& path) const {
    const std::vector<std::string> played = driver->soundsPlayed();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

std::map<std::string, std::string> GuideTest::writtenFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(driver->writableDir())) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().lexically_relative(driver->writableDir()).string()] = bytes.str();
        }
    }
    return files;
}

void GuideTest::saveScreenshot(const std::string& name) {
    EXPECT_TRUE(driver->saveScreenshot(std::filesystem::path("/tmp") / (name + ".png")));
}

} // namespace guidetest
