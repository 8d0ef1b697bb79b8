#pragma once

namespace engine {
class Node;
}

// The rate prompt after the logo.
class RateUI {
public:
    // True when the prompt takes over the screen (the caller then does not show the main menu).
    static bool show(engine::Node* parent, engine::Node* other, int flag);
};
