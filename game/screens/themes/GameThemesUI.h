#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/progress/PlayerMgr.h"
#include "game/screens/themes/ThemesLayout.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class KeyEvent;
class Sprite;
class Timeline;
namespace ui {
class Panel;
class Text;
class Widget;
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The six themes as panels: the character, its name, the selection frame and, while locked, how it
// unlocks and an unlock button. A touched unlocked theme becomes the current one behind a short
// loading overlay; a touched locked theme starts a rewarded video (themes won by videos) or a share
// of the score card (the theme won by sharing). Opened from the main menu, or from the pause screen
// over the board: that one has an opaque background, starts no music and tells the pause screen
// when it leaves.
class GameThemesUI : public BaseLayer {
public:
    static constexpr const char* kLoadingPicture = "res/common/loading_bar_00.png";
    static constexpr int kTagExit = 10;
    static constexpr int kLoadingTag = 25;
    static constexpr int kOverlayZ = 100;

    // The screen opened from the main menu.
    static std::shared_ptr<GameThemesUI> create();
    static std::shared_ptr<GameThemesUI> create(bool fromPause);

    explicit GameThemesUI(bool fromPause);
    bool init() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    // The theme of the panel or unlock button touched last; none before the first touch.
    std::optional<int> touchedTheme() const { return touchedTheme_; }

private:
    using ThemePanel = ThemesLayout::ThemePanel;

    bool loadLayout();
    void bindThemePanels();
    void listen();
    void recolour();
    void refreshPanels();
    void updateCounter(int theme);
    ThemePanel* panelOf(int theme);

    void onPanelTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void onUnlockTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void unlockByType(int theme);
    void startVideo();
    void share();
    void showFollowBubble(const std::string& text);
    void switchTheme(int theme);
    void finishSwitch();
    void leave();
    void onBack(engine::KeyEvent& event);
    void onFrameEvent(const std::string& name);
    void onVideoCompleted();
    void onVideoClosed();
    void onShareSucceeded();
    void showUnlocked();
    // Shows the new-theme box over this screen.
    PlayerMgr::NewThemeBox newThemeBox();

    bool fromPause_;
    bool touchEnabled_ = true;
    bool animateCounter_ = false;
    std::optional<int> touchedTheme_;
    int currentTheme_ = 0;

    engine::Node* layout_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
    ThemesLayout nodes_;
};
