/*
 * Carries out the game's screen changes in two ways: a move between scenes swaps the running
 * scene, at once through replace or with a fade through fadeTo, while an overlay is built and
 * added as a child of the node that asks. The main menu's children come from a table of factories
 * indexed by MenuChild, which has and open both read. Openers that can fail add nothing in that
 * case and report false or null. Choice handlers are attached before an overlay joins its parent.
 */
#include "game/core/navigation/Navigator.h"

#include "engine/render/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/startup/gameLogo.h"
#include "game/screens/about/GameAboutUI.h"
#include "game/screens/achievements/AchievementUnlockUI.h"
#include "game/screens/achievements/GameAchievementUI.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/lives/GameHpUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/screens/rate/GamePromotionUI.h"
#include "game/screens/rate/RateUI.h"
#include "game/screens/themes/GameThemesUI.h"

#include <array>
#include <utility>

namespace {

// The header quotes this time for several moves, so the two have to change together.
constexpr float kSceneFadeSeconds = 0.5f;

using ChildFactory = std::shared_ptr<engine::Node> (*)();

// The menu's children, by MenuChild. A screen that lands fills its slot.
constexpr std::array<ChildFactory, kMenuChildCount> kMenuChildren{{
    [] { return std::shared_ptr<engine::Node>(GameHpUI::create()); },
    [] { return std::shared_ptr<engine::Node>(GameThemesUI::create()); },
    [] { return std::shared_ptr<engine::Node>(GameAchievementUI::create()); },
    [] { return std::shared_ptr<engine::Node>(GameAboutUI::create()); },
    [] { return std::shared_ptr<engine::Node>(LBUI::create()); },
    [] { return std::shared_ptr<engine::Node>(GameGuideUI::create(false)); },
}};

// The table is read by position, so its order must follow the enumerators of MenuChild: Lives is
// slot 0 and HelpTutorial slot 5. A value outside the enum would read past the table.
ChildFactory factoryOf(MenuChild child) {
    return kMenuChildren[static_cast<size_t>(child)];
}

void replace(std::shared_ptr<engine::Scene> scene) {
    engine::Director::instance().replaceScene(std::move(scene));
}

// The director is given the transition, which wraps the new scene and brings it in when the fade
// is done.
void fadeTo(std::shared_ptr<engine::Scene> scene) {
    engine::Director::instance().replaceScene(
        engine::TransitionFade::create(kSceneFadeSeconds, std::move(scene)));
}

} // namespace

// Built on the first call and kept until the program ends, so the count of games begun outlasts
// every scene.
Navigator& Navigator::instance() {
    static Navigator navigator;
    return navigator;
}

void Navigator::start() {
    // No scene is running yet at this point, so there is nothing to replace.
    engine::Director::instance().runWithScene(gameLogo::createScene());
}

void Navigator::leaveLogo() {
    // The menu is built either way: building it starts the visit (the follow flag, the community
    // notice).
    auto menu = GameStart::createScene(false);
    // When show returns true the rate prompt takes the place of the menu, and the menu built above
    // is not put on screen.
    if (!RateUI::show(nullptr, nullptr, 0)) {
        replace(menu);
    }
}

void Navigator::toMenu() {
    replace(GameStart::createScene(false));
}

void Navigator::toMenuFromGame() {
    fadeTo(GameStart::createScene(false));
}

void Navigator::toMenuForLives() {
    replace(GameStart::createScene(true));
}

void Navigator::toGame() {
    fadeTo(GameRun::createScene());
}

void Navigator::toFirstTutorial() {
    // `true` asks for the first-time tutorial; the help tutorial in the menu's table is created
    // with `false`.
    fadeTo(GameGuideUI::createScene(true));
}

void Navigator::toGameAfterTutorial() {
    replace(GameRun::createScene());
}

void Navigator::toPromotion() {
    replace(GamePromotionUI::createScene());
}

bool Navigator::has(MenuChild child) const {
    // Looks only at the table and builds nothing, so open can still fail for a screen that this
    // reports as present.
    return factoryOf(child) != nullptr;
}

bool Navigator::open(MenuChild child, engine::Node& menu) {
    const ChildFactory factory = factoryOf(child);
    // An empty slot and a factory that returns null end the same way: false, with the menu
    // untouched.
    std::shared_ptr<engine::Node> screen = factory != nullptr ? factory() : nullptr;
    if (!screen) {
        return false;
    }
    // The leaderboard covers the whole menu, its follow hint included.
    menu.addChild(screen, child == MenuChild::Leaderboard ? kMenuLeaderboardZ : kMenuChildZ);
    return true;
}

bool Navigator::openThemesOverPause(engine::Node& pause) {
    auto screen = GameThemesUI::create(true);
    if (!screen) {
        return false;
    }
    pause.addChild(screen, kOverPauseZ);
    return true;
}

bool Navigator::openLeaderboardOverGameOver(engine::Node& panel, int tag) {
    auto screen = LBUI::create();
    if (!screen) {
        return false;
    }
    // Page mode and tag are set before the screen joins the panel, so it is fully set up by the
    // time it enters.
    screen->setIsSinglePage();
    screen->setTag(tag);
    panel.addChild(screen, kOverGameOverZ);
    return true;
}

std::shared_ptr<engine::Node> Navigator::openPause(engine::Node& game, int z, int score,
                                                   std::function<void(PauseChoice)> onChoice) {
    auto pause = GamePauseUI::create(score);
    // If the screen could not be built, null goes back to the opener and `onChoice` is dropped
    // without being called.
    if (pause) {
        pause->setChoiceHandler(std::move(onChoice));
        game.addChild(pause, z);
    }
    return pause;
}

std::shared_ptr<engine::Node> Navigator::openGameOver(engine::Node& game, int z, int score,
                                                      std::function<void(GameOverChoice)> onChoice,
                                                      std::shared_ptr<engine::Node> prepared) {
    // The cast gives null both for no prepared screen and for a node of another type, and either
    // way a new screen is built below. A prepared screen keeps the score it was built with, as
    // `score` is then not read, so the opener must pass the one made for this game.
    auto over = std::dynamic_pointer_cast<GameOverUI>(std::move(prepared));
    if (over) {
        over->open();
    } else {
        over = GameOverUI::create(score);
    }
    // From here a prepared and a newly built screen are treated alike.
    if (over) {
        over->setChoiceHandler(std::move(onChoice));
        game.addChild(over, z);
    }
    return over;
}

std::shared_ptr<engine::Node> Navigator::prepareGameOver(int score) {
    return GameOverUI::createPrepared(score);
}

// A node that is not a game-over screen also gives false, so a caller that repeats until false
// stops at once.
bool Navigator::prepareGameOverText(engine::Node& prepared) {
    auto* over = dynamic_cast<GameOverUI*>(&prepared);
    return over != nullptr && over->prepareNextText();
}

std::vector<std::string> Navigator::gameOverlayLayouts() const {
    return {PauseLayout::kFile, ScoreLayout::kFile, UnlockPopupLayout::kFile};
}

bool Navigator::openAchievementUnlock(engine::Node& layout, int z, const std::vector<Achievement>& reached) {
    auto popup = AchievementUnlockUI::create(reached);
    if (!popup) {
        return false;
    }
    layout.addChild(popup, z);
    return true;
}

// The message boxes share one class and differ only in the arguments to create: the last flag
// makes this one the exit box, the third flag the video box, and the first number carries the
// theme for the new-theme box.
void Navigator::openExitBox(engine::Node& screen, int z) {
    screen.addChild(MessageBoxUI::create(0, 0, false, "", true), z);
}

void Navigator::openFollowBox(engine::Node& screen, int z) {
    screen.addChild(MessageBoxUI::create(), z);
}

void Navigator::openVideoLifeBox(engine::Node& screen, int z) {
    screen.addChild(MessageBoxUI::create(0, 0, true, "", false), z);
}

void Navigator::openNewThemeBox(engine::Node& screen, int z, int theme) {
    screen.addChild(MessageBoxUI::create(theme, 0, false, "", false), z);
}
