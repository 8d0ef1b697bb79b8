#pragma once

#include "engine/render/ColorLayer.h"
#include "engine/scene/Geometry.h"

#include <array>
#include <memory>
#include <vector>

// The faint bars left across the row and the column of every merge, oldest first. A row bar is
// tagged with its row and a column bar with its column, so one tag may mark bars of both shapes.
class PerchBars {
public:
    struct Bar {
        engine::Node* node;
        int tag;
    };

    void append(engine::Node* node, int tag) { bars_.push_back({node, tag}); }
    // After the bars of a merge at cell n: when more than 4 bars carry the tag n % 6 or the tag
    // n / 6, the oldest bar tagged n % 6 and then the oldest tagged n / 6 leave the list. Returns
    // the bars that left, for the screen to remove.
    std::vector<engine::Node*> deletePerches(int n);
    // Empties the list; returns what it held.
    std::vector<engine::Node*> takeAll();

    const std::vector<Bar>& bars() const { return bars_; }
    int countTagged(int tag) const;

private:
    engine::Node* removeOldestTagged(int tag);

    std::vector<Bar> bars_;
};

// The two bars of a merge at `cell`, whose block sits at `centre` on the board: a row bar tagged
// cell % 6 and a column bar tagged cell / 6, in `color`, fading in to their faint opacity.
std::array<std::shared_ptr<engine::ColorLayer>, 2> createPerchBars(int cell, engine::Vec2 centre,
                                                                   engine::Color4B color);
