#pragma once

#include <json/value.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Where a node sits against its parent, re-applied whenever the layout is laid out again (the
// "relative" object of a layout node). Margins are in points from the parent's edges and place the
// node's bounding box; percentages are fractions (0.5 = half) of the parent's size.
struct RelativePlacement {
    std::optional<float> left, right, bottom, top;
    std::optional<float> percentX, percentY;
    std::optional<float> percentWidth, percentHeight;

    // Sizes the node, then places it, against its parent's content size. Does nothing without a
    // parent. On one axis a margin wins over a percentage, and the left (bottom) margin over the
    // right (top) one.
    void applyTo(Node& node) const;
};

// Reads a "relative" object; keys that are not finite numbers are skipped with a message appended
// to `problems`.
RelativePlacement readRelativePlacement(const Json::Value& relative, std::vector<std::string>& problems);

} // namespace engine
