/*
 * Keeps the list of bars left by merges and builds the pair of bars for a new one. The list holds
 * plain node pointers in the order they were appended, so trimming or emptying it only forgets the
 * bars; taking the returned nodes off the screen is left to the caller.
 */
#include "game/core/boardview/PerchBars.h"

#include "engine/actions/Tweens.h"
#include "game/core/board/BoardState.h"
#include "game/core/boardview/BoardGeometry.h"

#include <algorithm>

namespace {

constexpr int kMostBarsPerTag = 4;
constexpr uint8_t kBarOpacity = 52;
constexpr float kBarFadeSeconds = 0.3f;

} // namespace

int PerchBars::countTagged(int tag) const {
    return static_cast<int>(
        std::count_if(bars_.begin(), bars_.end(), [tag](const Bar& bar) { return bar.tag == tag; }));
}

std::vector<engine::Node*> PerchBars::deletePerches(int n) {
    const int rowTag = n % 6;
    const int columnTag = n / 6;
    std::vector<engine::Node*> removed;
    // Both counts are taken before anything leaves, and one crowded tag is enough to take a bar
    // from each. For n = 8 the tags are 2 and 1: with five bars tagged 2 and one tagged 1, the
    // oldest 2 and the only 1 both go. For n = 7 both tags are 1, so the two oldest go.
    if (countTagged(rowTag) > kMostBarsPerTag || countTagged(columnTag) > kMostBarsPerTag) {
        for (int tag : {rowTag, columnTag}) {
            if (engine::Node* node = removeOldestTagged(tag)) {
                removed.push_back(node);
            }
        }
    }
    return removed;
}

std::vector<engine::Node*> PerchBars::takeAll() {
    std::vector<engine::Node*> all;
    all.reserve(bars_.size());
    for (const Bar& bar : bars_) {
        all.push_back(bar.node);
    }
    bars_.clear();
    return all;
}

engine::Node* PerchBars::removeOldestTagged(int tag) {
    // New bars go in at the back, so the first match is the oldest.
    auto oldest = std::find_if(bars_.begin(), bars_.end(), [tag](const Bar& bar) { return bar.tag == tag; });
    if (oldest == bars_.end()) {
        return nullptr;
    }
    engine::Node* node = oldest->node;
    bars_.erase(oldest);
    return node;
}

std::array<std::shared_ptr<engine::ColorLayer>, 2> createPerchBars(int cell, engine::Vec2 centre,
                                                                   engine::Color4B color) {
    using namespace BoardGeometry;
    struct Shape {
        float width;
        float height;
        engine::Vec2 position;
        int tag;
    };
    // Half a tile less 3 is 45.5, which is half the 91 px pitch, so each bar is placed half a cell
    // before the block's centre.
    const Shape shapes[] = {{kBoardSize, kCellPitch, {0, centre.y - kTileSize / 2 + 3}, cell % kBoardRows},
                            {kCellPitch, kBoardSize, {centre.x - kTileSize / 2 + 3, 0}, cell / kBoardRows}};
    std::array<std::shared_ptr<engine::ColorLayer>, 2> bars;
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i] = engine::ColorLayer::create(color, shapes[i].width, shapes[i].height);
        bars[i]->setPosition(shapes[i].position);
        bars[i]->setTag(shapes[i].tag);
        bars[i]->setOpacity(0);
        bars[i]->runAction(engine::FadeTo::create(kBarFadeSeconds, kBarOpacity));
    }
    return bars;
}
