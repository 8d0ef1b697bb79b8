// Until the game screen and the tutorial land, the menu's tests link these empty screens.
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"

std::shared_ptr<GameRun> GameRun::create() {
    return engine::createNode<GameRun>();
}

std::shared_ptr<engine::Scene> GameRun::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

std::shared_ptr<GameGuideUI> GameGuideUI::create(bool) {
    return engine::createNode<GameGuideUI>();
}

std::shared_ptr<engine::Scene> GameGuideUI::createScene(bool firstTime) {
    auto scene = engine::Scene::create();
    scene->addChild(create(firstTime));
    return scene;
}
