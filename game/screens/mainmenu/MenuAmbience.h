#pragma once

namespace engine {
class Node;
}

// The drifting decoration behind the main menu.
namespace MenuAmbience {
// Fourteen soft dots that rise from the lower part of the screen and go when they leave the top.
void addRisingDots(engine::Node* menu, int z);
// Four emitters of slow dots (the snow kind) rising from the bottom edge, one per dot size.
void addSnow(engine::Node* menu, int z);
} // namespace MenuAmbience
