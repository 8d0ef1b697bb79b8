/*
 * Turns the "relative" JSON object into optional numbers and uses them to size and move a node
 * within its parent. readRelativePlacement sets just the fields whose keys hold usable numbers,
 * and applyTo leaves alone whatever an unset field would govern. The result follows the parent's
 * current content size, so a parent must be placed before its children.
 */
#include "engine/layout/RelativePlacement.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

void RelativePlacement::applyTo(Node& node) const {
    const Node* parent = node.getParent();
    if (parent == nullptr) {
        return;
    }
    const Size room = parent->getContentSize();
    // Resizing comes first because the bounding box read below depends on the content size; an
    // axis without a percentage keeps its size.
    if (percentWidth || percentHeight) {
        const Size size = node.getContentSize();
        node.setContentSize(Size{percentWidth ? room.width * *percentWidth : size.width,
                                 percentHeight ? room.height * *percentHeight : size.height});
    }
    Vec2 position = node.getPosition();
    // The margins place the bounding box; its offset from the position stays as it is.
    const Rect box = node.getBoundingBox();
    const Vec2 fromBox = position - box.origin;
    if (left) {
        position.x = *left + fromBox.x;
    } else if (right) {
        // With a parent 400 wide, right = 10, a box 100 wide and the position 50 from the box's
        // left edge, x becomes 400 - 10 - 100 + 50 = 340, so the box spans 290 to 390.
        position.x = room.width - *right - box.size.width + fromBox.x;
    } else if (percentX) {
        // Unlike the margins, a percentage sets the position itself, wherever the box then falls
        // around it.
        position.x = room.width * *percentX;
    }
    if (bottom) {
        position.y = *bottom + fromBox.y;
    } else if (top) {
        position.y = room.height - *top - box.size.height + fromBox.y;
    } else if (percentY) {
        position.y = room.height * *percentY;
    }
    node.setPosition(position);
}

RelativePlacement readRelativePlacement(const Json::Value& relative, std::vector<std::string>& problems) {
    RelativePlacement placement;
    if (!relative.isObject()) {
        problems.push_back("\"relative\" is not an object");
        return placement;
    }
    const std::pair<const char*, std::optional<float> RelativePlacement::*> kKeys[] = {
        {"left", &RelativePlacement::left},
        {"right", &RelativePlacement::right},
        {"bottom", &RelativePlacement::bottom},
        {"top", &RelativePlacement::top},
        {"percentX", &RelativePlacement::percentX},
        {"percentY", &RelativePlacement::percentY},
        {"percentWidth", &RelativePlacement::percentWidth},
        {"percentHeight", &RelativePlacement::percentHeight},
    };
    for (const auto& [key, member] : kKeys) {
        if (!relative.isMember(key)) {
            continue;
        }
        const Json::Value& value = relative[key];
        // The type test must stay first, since asDouble fails on a string.
        if (!value.isNumeric() || !std::isfinite(value.asDouble()) || std::abs(value.asDouble()) > 1e6) {
            problems.push_back(std::string("\"relative\" has an unreadable \"") + key + "\"");
            continue;
        }
        placement.*member = value.asFloat();
    }
    return placement;
}

} // namespace engine
