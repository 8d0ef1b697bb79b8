#pragma once

#include "game/core/ui/BaseLayer.h"

#include <memory>

namespace engine {
class Scene;
}

// The logo shown at launch; 2 s later the main menu (or the rate prompt) takes over.
class gameLogo : public BaseLayer {
public:
    static constexpr float kShowSeconds = 2.0f;

    static std::shared_ptr<engine::Scene> createScene();
    static std::shared_ptr<gameLogo> create();
    bool init() override;
    void onVisibleSizeChanged(engine::Size visible) override;

private:
    void showMainMenu();

    engine::Node* logo_ = nullptr;
};
