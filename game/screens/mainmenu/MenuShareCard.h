#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

// The score card shared from the main menu: the best score with one of the character's score lines,
// rendered to "screenshoot.png" and handed to the host's share.
namespace MenuShareCard {
inline constexpr const char* kLayout = "res/scene/Share.csb";
inline constexpr const char* kFileName = "screenshoot.png";

// Builds the card over `menu` (z-order 100), saves it and shares it; `shared` runs in the frame
// after the share was handed over, when the card is removed.
void share(engine::Node* menu, std::function<void()> shared);

// The store page of this package: a Chinese app market for Chinese players, else the Play store.
std::string storeLink(bool chinese);
} // namespace MenuShareCard
