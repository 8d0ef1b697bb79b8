// The game played with the keyboard alone, through the desktop's key handling: the menu's Start,
// the whole first-time tutorial, a game to its end, and the buttons of every dialog on the way.
#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlEventTranslator.h"
#include "engine/core/Services.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Widget.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/progress/UserData.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "tests/support/ScreenTestFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using engine::FocusRing;

// The tutorial's step whose text asks for a tap on the character.
constexpr int kTapTheCharacterStep = 9;

class KeyboardPlayTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ring = std::make_unique<FocusRing>(driver->director());
        keys = std::make_unique<engine::SdlEventTranslator>(
            driver->director(), offscreen->renderer(), nullptr, ring.get(), [this] { ++fullscreenToggles; });
    }
    void TearDown() override {
        keys.reset();
        ring.reset();
        ScreenTest::TearDown();
    }

    // One key pressed and released as SDL reports it, then a frame.
    void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = key;
            event.key.keysym.mod = modifiers;
            keys->handle(event, nullptr);
        }
        driver->step();
    }
    std::string focusedName() const { return ring->focused() != nullptr ? ring->focused()->getName() : ""; }
    // Tab until the widget named `name` has the focus; false when a whole round never reaches it.
    bool tabTo(const std::string& name) {
        for (size_t presses = 0; presses <= ring->reachable().size() + 1; ++presses) {
            if (focusedName() == name) {
                return true;
            }
            press(SDLK_TAB);
        }
        return false;
    }
    // The arrow keys, as a player steers the cursor, until `target` has the focus.
    bool steerTo(const engine::Node* target) {
        for (int presses = 0; presses < 20; ++presses) {
            const engine::ui::Widget* at = ring->focused();
            if (at == target) {
                return true;
            }
            if (at == nullptr) {
                press(SDLK_RIGHT);
                continue;
            }
            const engine::Vec2 from = at->getWorldCenter();
            const engine::Vec2 to = target->getWorldCenter();
            const float dx = to.x - from.x;
            const float dy = to.y - from.y;
            if (std::abs(dx) > std::abs(dy)) {
                press(dx > 0.0f ? SDLK_RIGHT : SDLK_LEFT);
            } else {
                press(dy > 0.0f ? SDLK_UP : SDLK_DOWN);
            }
        }
        return false;
    }
    engine::Node* named(const std::string& name) const { return driver->scene()->findDescendantByName(name); }
    // The menu as the running scene, its buttons set up.
    void openMenu() {
        driver->runScene(GameStart::createScene(false));
        driver->advance(1.5);
    }

    std::unique_ptr<FocusRing> ring;
    std::unique_ptr<engine::SdlEventTranslator> keys;
    int fullscreenToggles = 0;
};

TEST_F(KeyboardPlayTest, TheTutorialAndAWholeGameArePlayedByKeysAlone) {
    openMenu();
    ASSERT_TRUE(tabTo("butStart"));
    press(SDLK_RETURN);
    driver->advance(3.0);
    ASSERT_NE(find<GameGuideUI>(), nullptr) << "the first Start opens the tutorial";

    // As a player does: a cell when the board takes a tap, the character when text 9 asks for it, the
    // text panel when it is all there is.
    int tutorialPresses = 0;
    for (double waited = 0.0; find<GameRun>() == nullptr && waited < 120.0; waited += 0.5) {
        GameGuideUI* guide = find<GameGuideUI>();
        ASSERT_NE(guide, nullptr);
        engine::ui::Widget* cell = nullptr;
        bool panel = false;
        for (engine::ui::Widget* widget : ring->reachable()) {
            cell = widget->getName().starts_with("touchLayout_") ? widget : cell;
            panel = panel || widget->getName() == "layout";
        }
        if (cell != nullptr && guide->isInputAllowed()) {
            ASSERT_TRUE(steerTo(cell)) << cell->getName();
            press(SDLK_SPACE);
            ++tutorialPresses;
        } else if (guide->step() == kTapTheCharacterStep && tabTo("touchLayout")) {
            press(SDLK_RETURN);
            ++tutorialPresses;
        } else if (cell == nullptr && panel && tabTo("layout")) {
            press(SDLK_RETURN);
            ++tutorialPresses;
        }
        driver->advance(0.5);
    }
    EXPECT_GE(tutorialPresses, 4);
    GameRun* game = find<GameRun>();
    ASSERT_NE(game, nullptr) << "the tutorial ends on the game screen";
    driver->advance(2.0);

    int taps = 0;
    while (find<GameOverUI>() == nullptr && taps < 400) {
        const EmptyCellList mergeable = game->board().cellsAllowingSynthesis();
        if (mergeable.size() == 0) {
            driver->advance(0.5);
            continue;
        }
        engine::Node* cell = named("touchLayout_" + std::to_string(mergeable[0]));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(steerTo(cell));
        const int before = game->board().state().score;
        press(SDLK_RETURN);
        driver->advance(1.2);
        EXPECT_GT(game->board().state().score, before) << "the tap on cell " << mergeable[0] << " merged";
        ++taps;
    }
    ASSERT_NE(find<GameOverUI>(), nullptr) << "the game ended after " << taps << " taps";
    EXPECT_GT(taps, 3);
    driver->advance(3.0);

    // The unlock popup, when the game reached achievements, is claimed by keys as well; then the
    // game-over screen's buttons take the focus, and Enter presses them.
    for (int claims = 0; claims < 12 && !tabTo("Button_Resume_2"); ++claims) {
        press(SDLK_TAB);
        press(SDLK_RETURN);
        driver->advance(2.0);
    }
    ASSERT_TRUE(tabTo("Button_Resume_2"));
    ASSERT_TRUE(tabTo("Button_Return_2"));
    press(SDLK_RETURN);
    driver->advance(3.0);
    EXPECT_NE(find<GameStart>(), nullptr) << "return leads to the main menu";
    EXPECT_TRUE(missingLines().empty());
}

TEST_F(KeyboardPlayTest, EachDialogTakesTheFocusAndEnterPressesTheFocusedButton) {
    struct Case {
        const char* dialog;
        std::function<void()> open;
        const char* button;
        std::function<bool()> pressed;
    };
    const Case cases[] = {
        {"exit box from the menu's Back key",
         [this] {
             openMenu();
             press(SDLK_ESCAPE);
             driver->advance(2.0);
         },
         "Button_Exit_2",
         [this] {
             return find<MessageBoxUI>() == nullptr;
         }},
        {"pause screen",
         [this] {
             driver->runScene(GameRun::createScene());
             driver->advance(2.5);
             ASSERT_TRUE(tabTo("Button_stop"));
             press(SDLK_RETURN);
             driver->advance(2.0);
         },
         "ButtonHome",
         [this] {
             return find<GameStart>() != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.open();
        ASSERT_TRUE(tabTo(c.button)) << "reachable: " << ring->reachable().size();
        press(SDLK_KP_ENTER);
        driver->advance(2.0);
        EXPECT_TRUE(c.pressed());
    }
}

TEST_F(KeyboardPlayTest, TheGameOverScreenKeepsTheFocusAndTheTouchesOnItself) {
    driver->runScene(GameRun::createScene());
    driver->advance(2.5);
    GameRun* game = find<GameRun>();
    ASSERT_NE(game, nullptr);
    game->openGameOverScreen();
    driver->advance(3.0);
    GameOverUI* over = find<GameOverUI>();
    ASSERT_NE(over, nullptr);

    const auto onTheScreen = [over](const engine::Node* node) {
        for (; node != nullptr; node = node->getParent()) {
            if (node == over) {
                return true;
            }
        }
        return false;
    };
    const std::vector<engine::ui::Widget*> reachable = ring->reachable();
    ASSERT_FALSE(reachable.empty());
    for (const engine::ui::Widget* widget : reachable) {
        EXPECT_TRUE(onTheScreen(widget)) << widget->getName() << " is under the game-over screen";
    }
    // Round and round with Tab and the arrows, the focus stays on the screen.
    for (const SDL_Keycode key : {SDLK_TAB, SDLK_DOWN, SDLK_DOWN, SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_TAB}) {
        press(key);
        EXPECT_TRUE(onTheScreen(ring->focused())) << focusedName();
    }
    // Neither does a touch reach the board through it.
    const engine::Node* cell = named("touchLayout_0");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(driver->director().touches().reaches(cell, cell->getWorldCenter()));
}

TEST_F(KeyboardPlayTest, TheDesktopKeysSwitchFullScreenAndMuteWithoutPressingTheFocus) {
    openMenu();
    ASSERT_TRUE(tabTo("butStart"));
    press(SDLK_F11);
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(fullscreenToggles, 2);
    EXPECT_EQ(find<GameGuideUI>(), nullptr);
    driver->advance(3.0);
    EXPECT_EQ(UserData::getInstance()->getHP(), 5) << "Alt+Enter is not Enter: Start was not pressed";

    EXPECT_FALSE(engine::audio().isMuted());
    press(SDLK_m);
    EXPECT_TRUE(engine::audio().isMuted());
    press(SDLK_m);
    EXPECT_FALSE(engine::audio().isMuted());
}

} // namespace
