#pragma once

#include "game/core/ui/BaseLayer.h"

#include <memory>

namespace engine {
class Scene;
}

// The tutorial: before the very first game (firstTime), or opened from the menu in help mode.
class GameGuideUI : public BaseLayer {
public:
    static std::shared_ptr<GameGuideUI> create(bool firstTime);
    static std::shared_ptr<engine::Scene> createScene(bool firstTime);
};
