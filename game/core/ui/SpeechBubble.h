#pragma once

#include "engine/scene/Geometry.h"

#include <functional>

namespace engine {
class Node;
}

// The pop of a speech bubble (the game screen's, the main menu's follow bubble, the game-over
// screen's): any earlier pop is stopped; the bubble shows at 0.8 of its size and full opacity, grows
// back with an elastic ease in 1.5 s, fades out in 1.5 s and is hidden at full opacity again, and
// then `done` runs. `background`, when given, takes `colour` first.
void popSpeechBubble(engine::Node& bubble, engine::Node* background, engine::Color3B colour,
                     std::function<void()> done = {});
