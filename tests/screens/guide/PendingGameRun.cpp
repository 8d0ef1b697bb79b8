// Stand-in for the game screen until its branch lands.
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameRun.h"

std::shared_ptr<GameRun> GameRun::create() {
    return engine::createNode<GameRun>();
}

std::shared_ptr<engine::Scene> GameRun::createScene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}
