#pragma once

#include "game/core/navigation/OverlayChoices.h"
#include "game/core/ui/ChoiceOverlay.h"
#include "game/core/ui/RippleLayout.h"
#include "game/screens/pause/PauseLayout.h"

#include <memory>
#include <string>

namespace engine {
class KeyEvent;
class Timeline;
namespace ui {
class Panel;
class Text;
class Widget;
} // namespace ui
} // namespace engine

// The pause screen laid over the game: the lives, how the score stands against the best, and
// resume (a tap on the background), replay (one life), the themes and the main menu. Resume and
// replay are announced to the game screen with screen events; the main menu is handed back as
// PauseChoice::Home.
class GamePauseUI : public ChoiceOverlay<GamePauseUI, PauseChoice> {
public:
    // Button tags of the layout.
    static constexpr int kTagHome = 10;
    static constexpr int kTagReplay = 12;
    static constexpr int kTagThemes = 14;

    bool initWithScore(int score);
    bool areButtonsEnabled() const { return buttonsEnabled_; }

private:
    bool loadLayout();
    void addRipple();
    void showScoreHint();
    void bindButtons();
    void listen();
    void recolour();

    void onButton(engine::ui::Widget* sender);
    void resume();
    void replay();
    void onThemesClosed();
    void onFrameEvent(const std::string& name);
    void onBack(engine::KeyEvent& event);

    unsigned score_ = 0;
    bool buttonsEnabled_ = true;

    PauseLayout nodes_;
    RippleLayout ripple_;
};
