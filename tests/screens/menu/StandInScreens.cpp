// Until the tutorial lands, the menu's tests link this empty one.
#include "engine/scene/Scene.h"
#include "game/core/guide/GameGuideUI.h"

std::shared_ptr<GameGuideUI> GameGuideUI::create(bool) {
    return engine::createNode<GameGuideUI>();
}

std::shared_ptr<engine::Scene> GameGuideUI::createScene(bool firstTime) {
    auto scene = engine::Scene::create();
    scene->addChild(create(firstTime));
    return scene;
}
