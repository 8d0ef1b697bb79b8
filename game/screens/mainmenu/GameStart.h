#pragma once

#include "game/core/ui/BaseLayer.h"

#include <memory>

namespace engine {
class Scene;
}

// The main menu.
class GameStart : public BaseLayer {
public:
    static std::shared_ptr<engine::Scene> createScene();
    // With lives mode, the menu opens the lives screen at once.
    static std::shared_ptr<engine::Scene> createScene(bool livesMode);
};
