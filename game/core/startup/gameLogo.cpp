#include "game/core/startup/gameLogo.h"

#include "engine/core/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/startup/StartupAtlases.h"

namespace {

constexpr const char* kLogoPicture = "res/common/logo.png";

} // namespace

std::shared_ptr<engine::Scene> gameLogo::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<gameLogo> gameLogo::create() {
    auto layer = std::make_shared<gameLogo>();
    return layer->init() ? layer : nullptr;
}

void gameLogo::onVisibleSizeChanged(engine::Size visible) {
    if (logo_ == nullptr) {
        return;
    }
    logo_->setPosition(visible.width / 2, visible.height / 2);
    logo_->setScaleX(visible.width / engine::Director::kDesignWidth);
    logo_->setScaleY(visible.height / engine::Director::kDesignHeight);
}

bool gameLogo::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // Stretched to the visible area, wider screens included. Without the picture (logged as missing)
    // the screen stays blank for its time and the game goes on.
    if (auto logo = engine::Sprite::create(kLogoPicture)) {
        logo->setName("logo");
        logo_ = logo.get();
        addChild(logo);
        onVisibleSizeChanged(visible);
    }
    engine::debugLog("----------------logo--------------------------");
    scheduleOnce([this](float) { showMainMenu(); }, kShowSeconds, "logo");
    return true;
}

void gameLogo::showMainMenu() {
    // The menu draws from the atlases; on a slow machine the logo stays until they are in.
    if (!StartupAtlases::isLoaded()) {
        schedule(
            [this](float) {
                if (StartupAtlases::isLoaded()) {
                    unschedule("atlases");
                    showMainMenu();
                }
            },
            "atlases");
        return;
    }
    // Shown once a run: the picture (2.9 MB of texture) goes with the screen.
    if (engine::GraphicsContext::hasCurrent()) {
        engine::GraphicsContext::current().textures().removeTexture(kLogoPicture);
    }
    Navigator::instance().leaveLogo();
}
