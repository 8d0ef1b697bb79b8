#pragma once

// Lets the community layer show its window and its notices as windows of the game, laid over the
// running scene.
namespace CommunityWindows {

constexpr int kWindowZ = 2000;

void install();

} // namespace CommunityWindows
