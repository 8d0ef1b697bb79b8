#pragma once

#include "game/core/navigation/Navigator.h"
#include "game/core/ui/BaseLayer.h"
#include "game/screens/mainmenu/MenuLayout.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Scene;
class Sprite;
class Timeline;
namespace ui {
class Button;
class ImageView;
class Panel;
class Text;
class Widget;
} // namespace ui
} // namespace engine

// The main menu: the current character idling with speech bubbles, the lives count, Start, the
// bottom panel of small buttons and the settings panel of square ones. It counts lives back every
// frame, shows the follow hint until the player follows the official account, pays the follow gift,
// and turns the Back key into the exit box.
class GameStart : public BaseLayer {
public:
    static constexpr const char* kAmbientLayout = "res/scene/EffectB.csb";
    static constexpr const char* kStandbyAnimation = "standby";
    static constexpr const char* kStartAnimation = "start";

    // Button tags.
    static constexpr int kTagPanelToggle = 11;
    static constexpr int kTagSettings = 12;
    static constexpr int kTagLeaderboard = 13;
    static constexpr int kTagCommunity = 14;
    static constexpr int kTagLives = 15;
    static constexpr int kTagAbout = 16;
    static constexpr int kTagThemes = 17;
    static constexpr int kTagHelp = 18;
    static constexpr int kTagShare = 19;
    static constexpr int kTagSound = 20;
    static constexpr int kTagAchievements = 21;

    static constexpr int kFollowBoxZ = 100;
    static constexpr int kExitBoxZ = 1000;

    static std::shared_ptr<engine::Scene> createScene();
    // With lives mode, the menu opens the lives screen at once.
    static std::shared_ptr<engine::Scene> createScene(bool livesMode);
    static std::shared_ptr<GameStart> create(bool livesMode);

    explicit GameStart(bool livesMode);
    bool init() override;
    void update(float dt) override;

    // What tests and the headless run read.
    int menuLives() const { return menuLives_; }
    bool buttonsEnabled() const { return buttonsEnabled_; }
    bool isStarting() const { return starting_; }
    bool isBottomPanelClosed() const { return bottomPanelClosed_; }
    bool isSettingsPanelShown() const { return settingsShown_; }
    bool isSoundOn() const { return soundOn_; }

private:
    bool loadLayouts();
    void addFollowHint();
    void findNodes();
    void colourWithTheme();
    void cacheCharacterAnimations();
    void setupButtons(bool withFollowHintAnimation);
    void bindSquareButton(const char* name, int tag);
    void onFrameEvent(const std::string& name);

    void onPress(int tag);
    void onStart();
    void onSoundSwitch();
    void togglePanel();
    void toggleSettingsPanel();
    void leaveMenu();
    // Leaves the menu for `child` when the game has it; the screen opens once "MainOut" has played.
    void leaveFor(MenuChild child);
    // Hides the character and the panel button and leaves for the lives screen.
    void leaveForLivesScreen();
    void openPendingScreen();
    void moveButUp();
    void hideCharacterForScreen();
    void startGame();

    void playDialogue();
    void refreshLivesLabel();
    void showFollowMessage(const std::string& text);
    void checkFollowed();
    void onBackStart();
    void applyThemeChange(bool moveUp);
    void openExitBox();
    void shareCard();

    bool livesMode_;
    int menuLives_ = 0;
    std::optional<MenuChild> pendingChild_;
    bool buttonsEnabled_ = true;
    bool starting_ = false;
    bool bottomPanelClosed_ = true;
    bool settingsShown_ = false;
    bool lastPressWasToggle_ = false;
    bool dialogueAllowed_ = true;
    bool dialogueTimerAllowed_ = true;
    bool soundOn_ = true;
    bool musicOnAtBuild_ = true;
    bool updating_ = false;
    float dialogueTime_ = 0.0f;
    float shakeTime_ = 0.0f;
    float characterScale_ = 1.0f;
    // How the layout draws the speech bubble; the placements flip it from there.
    bool bubbleFlippedX_ = false;

    engine::Node* layout_ = nullptr;
    std::shared_ptr<engine::Timeline> timeline_;
    engine::Node* ambient_ = nullptr;
    engine::Node* followHint_ = nullptr;
    std::shared_ptr<engine::Timeline> followHintTimeline_;
    FollowHintLayout hintNodes_;
    MenuLayout nodes_;
    // The animated character, made when the buttons are set up.
    engine::Sprite* character_ = nullptr;
};
