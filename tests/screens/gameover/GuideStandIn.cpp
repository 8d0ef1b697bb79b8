// Until the tutorial lands on this branch: the menu links against a tutorial that is never opened
// by these tests.
#include "engine/scene/Scene.h"
#include "game/core/guide/GameGuideUI.h"

std::shared_ptr<GameGuideUI> GameGuideUI::create(bool) {
    return nullptr;
}

std::shared_ptr<engine::Scene> GameGuideUI::createScene(bool) {
    return nullptr;
}
