#pragma once

#include "engine/layout/Timeline.h"
#include "game/core/ui/BaseLayer.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ScreenLayout.h"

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

    // Adds the layout file of `Binding` at `z`, keeps its timeline and fills `nodes` from it; false
    // when the file cannot be loaded.
    template <typename Binding> bool addBoundLayout(Binding& nodes, int z) {
        engine::LoadedLayout layout = addScreenLayout(*this, Binding::kFile, z);
        if (!layout) {
            return false;
        }
        timeline_ = layout.timeline;
        nodes = bindLayout<Binding>(layout.root.get());
        return true;
    }

    std::shared_ptr<engine::Timeline> timeline_;

private:
    ChoiceHandler handler_;
};
