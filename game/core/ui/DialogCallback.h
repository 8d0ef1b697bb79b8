#pragma once

#include <functional>

namespace engine {
class Node;
}

// What an overlay (pause, game over) calls with itself when the player has chosen; the overlay's
// tag carries the choice.
using DialogCallback = std::function<void(engine::Node* sender)>;

// The choices an overlay reports through its tag.
inline constexpr int kDialogTagNewGame = 256;
inline constexpr int kDialogTagMainMenu = 257;

// Binds a member function of `target` as a dialog callback. The overlay is a child of the target's
// subtree or lives no longer than it, so the plain pointer stays valid while it can be called.
template <typename Target>
DialogCallback bindDialogCallback(Target* target, void (Target::*method)(engine::Node*)) {
    return [target, method](engine::Node* sender) {
        (target->*method)(sender);
    };
}
