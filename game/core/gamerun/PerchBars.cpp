/*
 * Keeps the list of bars on the board and chooses which to drop. Bars leave the list here, but
 * their nodes are handed back, and taking them off the screen is the caller's task.
 */
#include "game/core/gamerun/PerchBars.h"

#include <algorithm>

namespace {

constexpr int kMostBarsPerTag = 4;

} // namespace

int PerchBars::countTagged(int tag) const {
    return static_cast<int>(
        std::count_if(bars_.begin(), bars_.end(), [tag](const Bar& bar) { return bar.tag == tag; }));
}

std::vector<engine::Node*> PerchBars::deletePerches(int n) {
    // Rows and columns share one set of tags: 32 gives 2 and 5, while 14 gives 2 twice. Five bars
    // under either tag remove the first of each.
    const int rowTag = n % 6;
    const int columnTag = n / 6;
    std::vector<engine::Node*> removed;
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
    auto oldest = std::find_if(bars_.begin(), bars_.end(), [tag](const Bar& bar) { return bar.tag == tag; });
    if (oldest == bars_.end()) {
        return nullptr;
    }
    engine::Node* node = oldest->node;
    bars_.erase(oldest);
    return node;
}
