#pragma once

#include <string>

namespace engine {
class Director;
class Node;
} // namespace engine

// What the headless bots see of the running scene: the screen on top (the last screen or window
// drawn) and its class as the code names it ("GameStart", "GameThemesUI", ...; empty for none).
engine::Node* findTopScreen(engine::Director& director);
std::string screenName(const engine::Node* node);
