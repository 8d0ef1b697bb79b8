#pragma once

#include "engine/scene/Geometry.h"

#include <cstdint>

namespace engine {

// What a node looks like after cascading: the opacity and tint it is drawn with (when passed to
// Node::draw), or what its children inherit from it (when passed to Node::visit).
struct DrawState {
    uint8_t opacity = 255;
    Color3B color = Color3B::kWhite;

    bool operator==(const DrawState&) const = default;
};

} // namespace engine
