#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/progress/PlayerMgr.h"

#include <memory>
#include <string>

namespace engine {
class Sprite;
namespace ui {
class ImageView;
class Text;
} // namespace ui
} // namespace engine
class ImageViewToButton;

// The one modal box: the new-theme box (theme > 0), the look-ads offer (lookAds), the follow box,
// and the exit box (exit). The creator adds it as a child and plays any sound itself; the box
// removes itself when the player is done with it.
//
// The Back key closes the box without stopping the key, so the screen below hears it too.
class MessageBoxUI : public BaseLayer {
public:
    static constexpr int kCloseTag = 12;
    static constexpr int kConfirmTag = 13;
    // The Chinese follow box's second confirm: copy the account name and open the messaging app.
    static constexpr int kGoFollowTag = 14;
    static constexpr int kLoadingTag = 25;

    // `value` and `text` are passed as 0 and "" by every caller and change nothing.
    static std::shared_ptr<MessageBoxUI> create(int theme, int value, bool lookAds, std::string text,
                                                bool exit);
    // The follow box.
    static std::shared_ptr<MessageBoxUI> create();
    // What the unlock step shows over `screen`: the new-theme box at z-order `z`.
    static PlayerMgr::NewThemeBox newThemeBoxOver(engine::Node* screen, int z);

    MessageBoxUI(int theme, bool lookAds, bool exit);
    bool init() override;

private:
    enum class Use { Exit, NewTheme, LookAds, Follow };

    void fill();
    void onButton(engine::Node* button);
    void confirm(int tag);
    void askToFollow();
    void goFollow();
    void showLoading();
    void finishLoading();
    void growBox();
    void close();

    int theme_;
    Use use_;
    // The new theme is stored and the overlay spins: the box stays until the theme is applied.
    bool loading_ = false;
    engine::ui::ImageView* box_ = nullptr;
    engine::Node* closeButton_ = nullptr;
    engine::ui::Text* message_ = nullptr;
    engine::ui::Text* confirmLabel_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    ImageViewToButton* confirmButton_ = nullptr;
};
