#pragma once

#include "game/core/ui/BaseLayer.h"

#include <functional>
#include <memory>
#include <utility>

// The base of an overlay laid over the game screen for a score (pause, game over): built by
// `create`, it hands the player's choice back once through the handler its opener sets.
template <typename Screen, typename Choice> class ChoiceOverlay : public BaseLayer {
public:
    using ChoiceHandler = std::function<void(Choice)>;

    // The overlay for `score`, or null when its layout cannot be loaded.
    static std::shared_ptr<Screen> create(int score) {
        auto screen = std::make_shared<Screen>();
        return screen->initWithScore(score) ? screen : nullptr;
    }

    void setChoiceHandler(ChoiceHandler handler) { handler_ = std::move(handler); }

protected:
    void handBack(Choice choice) {
        if (handler_) {
            handler_(choice);
        }
    }

private:
    ChoiceHandler handler_;
};
