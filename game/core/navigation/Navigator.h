#pragma once

#include "game/core/navigation/OverlayChoices.h"
#include "game/progress/Achievement.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
} // namespace engine

// The screens the main menu opens over itself as children (z-order 10). Each closes by posting
// ScreenEvents::kBackToMenu (or kBackToMenuAfterThemeChange) and removing itself.
enum class MenuChild { Lives, Themes, Achievements, About, Leaderboard, HelpTutorial };
inline constexpr int kMenuChildCount = 6;

// The one place where screens change. Every move replaces the running scene with its own
// transition, or opens a screen over the one that asks; screens name the move and never include
// each other. The navigator's own translation unit is the only one that builds screens.
class Navigator {
public:
    static constexpr int kMenuChildZ = 10;
    static constexpr int kMenuLeaderboardZ = 100;
    static constexpr int kOverPauseZ = 100;
    static constexpr int kOverGameOverZ = 100;

    static Navigator& instance();

    // --- Scenes ----------------------------------------------------------------------------------
    // The logo, as the app's first scene.
    void start();
    // From the logo: the rate prompt when it is due, else the main menu; no transition.
    void leaveLogo();
    // From the rate prompt, and the Back key on the pause screen: the main menu at once.
    void toMenu();
    // Home from the pause or the game-over screen: the main menu after a 0.5 s fade.
    void toMenuFromGame();
    // No life left for a new game, or Back on the game-over screen: the main menu in lives mode at
    // once (it leaves for the lives screen as soon as it is built).
    void toMenuForLives();
    // Start on the menu: the game screen after a 0.5 s fade.
    void toGame();
    // The very first Start: the first-time tutorial after a 0.5 s fade.
    void toFirstTutorial();
    // The first-time tutorial is done: the game screen at once.
    void toGameAfterTutorial();
    // The rate prompt is due: its promotion dialog at once.
    void toPromotion();

    // --- Children of the main menu ---------------------------------------------------------------
    // Whether the game has this screen yet. The menu leaves only for screens it has; until a screen
    // lands, its button only clicks, and lives mode and Start without lives play the menu's out and
    // in animations.
    bool has(MenuChild child) const;
    // Opens `child` over `menu`; false when the game does not have it yet.
    bool open(MenuChild child, engine::Node& menu);
    // The themes screen opened from the pause screen, over it (it posts
    // ScreenEvents::kThemesClosedOverPause when it leaves); false when it cannot be built.
    bool openThemesOverPause(engine::Node& pause);
    // The single-page leaderboard laid on the game-over screen's `panel` (it posts
    // ScreenEvents::kLeaderboardClosedOverGameOver when it closes); false when it cannot be built.
    bool openLeaderboardOverGameOver(engine::Node& panel, int tag);

    // --- Overlays over the game screen -----------------------------------------------------------
    // Both are added to `game` at `z`; the returned overlay is for the opener to close.
    std::shared_ptr<engine::Node> openPause(engine::Node& game, int z, int score,
                                            std::function<void(PauseChoice)> onChoice);
    // `prepared`: the screen prepareGameOver built for this score, or null to build one now.
    std::shared_ptr<engine::Node> openGameOver(engine::Node& game, int z, int score,
                                               std::function<void(GameOverChoice)> onChoice,
                                               std::shared_ptr<engine::Node> prepared = nullptr);
    // The game-over screen for `score` built ahead of its opening and not shown; null when it
    // cannot be built. Each call of prepareGameOverText renders one more of its texts, false once
    // none is left, so that the game screen spreads them over quiet frames.
    std::shared_ptr<engine::Node> prepareGameOver(int score);
    bool prepareGameOverText(engine::Node& prepared);

    // The layout files of those overlays and of the unlock popup over the game-over screen, for the
    // game screen to prepare ahead (engine::LayoutLoader::prepare).
    std::vector<std::string> gameOverlayLayouts() const;

    // The unlock popup offering the levels a game reached, added to the game-over screen's `layout`
    // at `z`; false, with nothing added, when none was reached.
    bool openAchievementUnlock(engine::Node& layout, int z, const std::vector<Achievement>& reached);

    // --- Message boxes, added to `screen` at `z` -------------------------------------------------
    void openExitBox(engine::Node& screen, int z);
    void openFollowBox(engine::Node& screen, int z);
    void openVideoLifeBox(engine::Node& screen, int z);
    void openNewThemeBox(engine::Node& screen, int z, int theme);

    // --- The play session --------------------------------------------------------------------------
    // Counts a game begun on the game screen and returns how many have begun since start-up.
    int beginGame() { return ++gamesBegun_; }
    int gamesBegun() const { return gamesBegun_; }

    // Forgets the session (tests start each case afresh).
    void reset() { gamesBegun_ = 0; }

private:
    int gamesBegun_ = 0;
};
