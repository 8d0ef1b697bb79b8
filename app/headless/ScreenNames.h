#pragma once

#include <string>

namespace engine {
class Director;
class Node;
} // namespace engine

// What the headless bots see of the running scene: the screen on top (the last screen or window
// drawn) and its class name ("GameStart", "GameThemesUI", ...; "BaseLayer" for a screen without a
// name of its own, empty for no screen).
engine::Node* findTopScreen(engine::Director& director);
std::string screenName(engine::Node* node);
