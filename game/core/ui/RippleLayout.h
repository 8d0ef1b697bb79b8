#pragma once

#include "engine/scene/Node.h"

#include <array>

// "res/scene/EffectC.csb": three ripples spreading in the theme colour, laid under the game
// screen's board and the pause screen's buttons.
struct RippleLayout {
    static constexpr const char* kFile = "res/scene/EffectC.csb";
    static constexpr const char* kPanel = "Panel_1";
    static constexpr std::array<const char*, 3> kRipples = {
        "Panel_1/game_ripple_1", "Panel_1/game_ripple_1_0", "Panel_1/game_ripple_1_0_0"};

    engine::Node* panel = nullptr;
    std::array<engine::Node*, 3> ripples{};

    template <typename Role> void roles(Role&& role) {
        role(panel, kPanel);
        for (size_t i = 0; i < ripples.size(); ++i) {
            role(ripples[i], kRipples[i]);
        }
    }
};
