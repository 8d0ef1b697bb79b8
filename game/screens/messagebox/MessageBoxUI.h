#pragma once

#include "game/core/ui/BaseLayer.h"

#include <memory>
#include <string>

// The one modal box: the new-theme box (theme > 0), the look-ads offer (lookAds), the follow box,
// and the exit box (exit).
class MessageBoxUI : public BaseLayer {
public:
    static std::shared_ptr<MessageBoxUI> create(int theme, int value, bool lookAds, std::string text,
                                                bool exit);
};
