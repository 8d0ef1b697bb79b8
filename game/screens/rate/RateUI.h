#pragma once

namespace engine {
class Node;
}

// The rate prompt after the logo.
class RateUI {
public:
    // The prompt shows at most once in this many seconds (72 h), and only when enabled for the
    // running version; the store link from it or the about screen turns it off until the version
    // changes.
    static constexpr long long kRateIntervalSeconds = 259200;

    // True when the prompt takes over the screen (the caller then does not show the main menu).
    static bool show(engine::Node* parent, engine::Node* other, int flag);
};
