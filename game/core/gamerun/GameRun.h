#pragma once

#include "game/core/ui/BaseLayer.h"

#include <memory>

namespace engine {
class Scene;
}

// The game screen: one game after another on the 6 x 6 board.
class GameRun : public BaseLayer {
public:
    // A new scene holding one game screen.
    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<GameRun> create();
};
