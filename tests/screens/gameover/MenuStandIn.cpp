// Until the main menu lands on this branch: a menu scene that only says it was asked for.
#include "engine/scene/Scene.h"
#include "game/screens/mainmenu/GameStart.h"

std::shared_ptr<engine::Scene> GameStart::createScene() {
    return createScene(false);
}

std::shared_ptr<engine::Scene> GameStart::createScene(bool livesMode) {
    auto scene = engine::Scene::create();
    auto menu = std::make_shared<GameStart>();
    menu->init();
    menu->setName(livesMode ? "menu in lives mode" : "menu");
    scene->addChild(menu);
    return scene;
}
