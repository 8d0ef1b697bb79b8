#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/core/ui/DialogCallback.h"

#include <memory>

// The game-over screen laid over the finished board.
class GameOverUI : public BaseLayer {
public:
    static std::shared_ptr<GameOverUI> create(int score);
    // Called with this screen when the player chooses a new game (tag 256) or the main menu (257).
    void setCallBack(DialogCallback callback);
};
