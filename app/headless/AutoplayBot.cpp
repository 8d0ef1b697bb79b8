#include "app/headless/AutoplayBot.h"

#include "app/headless/ScreenNames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextSource.h"
#include "game/core/board/BoardModel.h"
#include "game/core/gamerun/GameLayout.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/progress/UserData.h"
#include "game/screens/about/AboutLayout.h"
#include "game/screens/about/GameAboutUI.h"
#include "game/screens/achievements/AchievementLayout.h"
#include "game/screens/achievements/AchievementUnlockUI.h"
#include "game/screens/achievements/GameAchievementUI.h"
#include "game/screens/achievements/UnlockPopupLayout.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "game/screens/lives/GameHpUI.h"
#include "game/screens/lives/LivesLayout.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/mainmenu/MenuLayout.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/screens/pause/PauseLayout.h"
#include "game/screens/rate/RateOfferLayout.h"
#include "game/screens/rate/RateQuestionLayout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// How long the bot lets a screen settle, and the pace of its taps, in seconds.
constexpr double kSettle = 0.8;
constexpr double kRetry = 1.5;
constexpr double kTutorialIdle = 5.0;
// The one pause comes after this many board taps.
constexpr int kPauseAfterTaps = 6;
// How long the board must stay the same before the bot taps again.
constexpr double kBoardSettle = 0.25;
// A stuck board with this many empty cells is refilled with a bonus instead of ending the game.
constexpr int kStuckBoardEmptyCells = 27;

// Draws for the probe board from the bot's own random source, so a probe never moves the game's.
class ProbeRandom final : public BoardRandom {
public:
    explicit ProbeRandom(engine::Random& random) : random_(random) {}
    uint32_t next() override { return random_.next(); }

private:
    engine::Random& random_;
};

std::string textOf(const engine::Node* node) {
    const auto* source = dynamic_cast<const engine::TextSource*>(node);
    return source != nullptr ? source->text() : std::string();
}

// The menu's screens visited on the way home: the settings panel's button that opens each (none: the
// bottom panel's lives button).
struct MenuVisit {
    const char* screen;
    const char* squareButton;
};
constexpr std::array<MenuVisit, 3> kMenuVisits{{
    {"GameHpUI", nullptr},
    {"GameAboutUI", MenuLayout::kAboutSquare},
    {"GameAchievementUI", MenuLayout::kAchievementsSquare},
}};

} // namespace

AutoplayBot::AutoplayBot(engine::Director& director, engine::Random& random, int taps)
    : director_(director), random_(random), tapBudget_(taps) {}

std::string AutoplayBot::takeMoment() {
    std::string moment;
    moment.swap(moment_);
    return moment;
}

void AutoplayBot::tapPoint(engine::Vec2 point) {
    const int id = nextTouchId_++;
    director_.touches().touchBegan(id, point);
    director_.touches().touchEnded(id, point);
}

void AutoplayBot::tapNode(const engine::Node* node) {
    tapPoint(node->getWorldCenter());
}

engine::Node* AutoplayBot::roleNode(const engine::Node* screen, std::string_view path) {
    // A binding's paths start below its layout's root, which is a child of the screen.
    if (screen == nullptr) {
        return nullptr;
    }
    for (const auto& layout : screen->getChildren()) {
        if (engine::Node* node = layout->findByPath(path)) {
            return node;
        }
    }
    return nullptr;
}

bool AutoplayBot::tapRole(std::string_view path) {
    engine::Node* node = roleNode(topNode_, path);
    if (node == nullptr || !node->isVisibleOnScreen()) {
        return false;
    }
    tapNode(node);
    return true;
}

void AutoplayBot::beforeFrame(double now) {
    if (!pendingMoment_.empty() && now >= momentAt_) {
        moment_ = pendingMoment_;
        pendingMoment_.clear();
    }
    engine::Node* top = findTopScreen(director_);
    const std::string name = screenName(top);
    if (top != topNode_ || name != top_) {
        if (goingHome_ && menuVisits_ < kMenuVisits.size() && name == kMenuVisits[menuVisits_].screen) {
            ++menuVisits_;
        }
        topNode_ = top;
        top_ = name;
        topSince_ = now;
        lastAction_ = -1.0;
        if (!name.empty()) {
            engine::debugLog("autoplay: screen %s", name.c_str());
        }
    }
    if (finished_ || top == nullptr || now - topSince_ < kSettle) {
        return;
    }
    const bool due = lastAction_ < 0.0 || now - lastAction_ >= kRetry;
    if (name == "GameStart") {
        if (goingHome_ && menuVisits_ >= kMenuVisits.size()) {
            finished_ = true;
        } else if (goingHome_) {
            if (due) {
                lastAction_ = now;
                visitFromMenu(top);
            }
        } else if (due && tapRole(MenuLayout::kStartButton)) {
            lastAction_ = now;
        }
    } else if (name == "GamePromotionUI") {
        if (due && (tapRole(RateOfferLayout::kNoThanksButton) || tapRole(RateQuestionLayout::kHappyButton))) {
            lastAction_ = now;
        }
    } else if (name == "GameGuideUI") {
        playTutorial(top, now);
    } else if (name == "GameRun") {
        playBoard(top, now);
    } else if (name == "GamePauseUI") {
        if (!due) {
            return;
        }
        lastAction_ = now;
        if (goingHome_) {
            tapRole(PauseLayout::kHomeButton);
        } else {
            // Resume: a touch on the pause layout away from its buttons.
            const engine::Size visible = director_.getVisibleSize();
            tapPoint({visible.width * 0.5f, visible.height * 0.95f});
        }
    } else if (name == "GameOverUI") {
        if (due) {
            lastAction_ = now;
            onGameOverScreen();
        }
    } else if (name == "MessageBoxUI") {
        if (due && tapRole(MessageBoxLayout::kConfirmImage)) {
            lastAction_ = now;
        }
    } else if (name == "AchievementUnlockUI") {
        // Each reward in turn.
        if (due && tapRole(UnlockPopupLayout::kClaimButton)) {
            lastAction_ = now;
        }
    } else if (name == "GameAboutUI" || name == "GameAchievementUI") {
        if (due &&
            tapRole(name == "GameAboutUI" ? AboutLayout::kExitButton : AchievementLayout::kExitButton)) {
            lastAction_ = now;
        }
    } else if (name == "GameHpUI") {
        // With no life left a video brings one; then the screen closes.
        if (due && tapRole(UserData::getInstance()->getHP() > 0 ? LivesLayout::kCloseButton
                                                                : LivesLayout::kVideoButton)) {
            lastAction_ = now;
        }
    }
}

void AutoplayBot::onGameOverScreen() {
    if (inGame_) {
        inGame_ = false;
        ++gamesOver_;
    }
    if (UserData::getInstance()->getHP() <= 0) {
        tapRole(ScoreLayout::kVideoButton);
    } else {
        tapRole(ScoreLayout::kPlayAgainButton);
    }
}

void AutoplayBot::visitFromMenu(engine::Node* screen) {
    auto* menu = dynamic_cast<GameStart*>(screen);
    if (menu == nullptr || !menu->buttonsEnabled()) {
        return;
    }
    const MenuVisit& visit = kMenuVisits[menuVisits_];
    if (menu->isBottomPanelClosed()) {
        tapRole(MenuLayout::kPanelOpenButton);
    } else if (visit.squareButton == nullptr) {
        tapRole(MenuLayout::kLivesButton);
    } else if (!menu->isSettingsPanelShown()) {
        tapRole(MenuLayout::kSettingsButton);
    } else {
        tapRole(visit.squareButton);
    }
}

void AutoplayBot::playTutorial(engine::Node* screen, double now) {
    engine::Node* step = roleNode(screen, TutorialLayout::kStepText);
    const std::string text = textOf(step);
    if (text != guideText_) {
        guideText_ = text;
        guideTextSince_ = now;
    }
    if (lastAction_ >= 0.0 && now - lastAction_ < kRetry) {
        return;
    }
    lastAction_ = now;
    // Only the step's target cell takes a tap; the other one ignores it.
    tapRole(TutorialLayout::touchArea(14));
    tapRole(TutorialLayout::touchArea(32));
    // A step that waits for the character shows the same text until it is touched.
    if (now - guideTextSince_ >= kTutorialIdle) {
        if (engine::Node* area = roleNode(screen, TutorialLayout::kCharacterTouchArea)) {
            tapNode(area);
            guideTextSince_ = now;
        }
    }
}

bool AutoplayBot::readBoard(engine::Node* screen, BoardState& state) const {
    for (int n = 0; n < kBoardCells; ++n) {
        engine::Node* block = roleNode(screen, GameLayout::block(n));
        if (block == nullptr) {
            return false;
        }
        int level = 0;
        if (block->isVisible()) {
            const std::string text = textOf(roleNode(screen, GameLayout::blockValue(n)));
            level = std::atoi(text.c_str());
        }
        state.board[static_cast<size_t>(n)] = level;
    }
    state.score = std::atoi(textOf(roleNode(screen, GameLayout::kScore)).c_str());
    return true;
}

void AutoplayBot::playBoard(engine::Node* screen, double now) {
    BoardState seen;
    if (!readBoard(screen, seen)) {
        return;
    }
    bestScore_ = std::max(bestScore_, seen.score);
    if (seen.board != lastBoard_) {
        lastBoard_ = seen.board;
        boardSince_ = now;
    }
    // The board is read as a player sees it; a turn is over once nothing has changed for a moment.
    if (now - boardSince_ < kBoardSettle || (lastAction_ >= 0.0 && now - lastAction_ < kBoardSettle)) {
        return;
    }
    ProbeRandom probeRandom(random_);
    BoardModel probe(probeRandom);
    probe.setState(seen);
    const EmptyCellList empty = probe.getMapEmptySeat();
    const EmptyCellList mergeable = probe.cellsAllowingSynthesis();
    if (mergeable.size() == 0 && empty.size() < kStuckBoardEmptyCells) {
        if (!gameOverSeen_ && inGame_) {
            gameOverSeen_ = true;
            pendingMoment_ = "game-over-sequence";
            momentAt_ = now + 1.2;
        }
        return;
    }
    // Once its taps are spent, and a game has ended, the bot leaves for the menu from the next one.
    const bool done = tapsMade_ >= tapBudget_ && gamesOver_ > 0;
    if (done || (!pausedOnce_ && tapsMade_ >= kPauseAfterTaps)) {
        if (lastAction_ < 0.0 || now - lastAction_ >= kRetry) {
            pausedOnce_ = true;
            goingHome_ = done;
            lastAction_ = now;
            tapRole(GameLayout::kPauseButton);
        }
        return;
    }
    const EmptyCellList& choices = mergeable.size() > 0 ? mergeable : empty;
    if (choices.size() == 0) {
        return;
    }
    const int cell = choices[static_cast<int>(random_.below(static_cast<uint32_t>(choices.size())))];
    if (!tapRole(GameLayout::touchArea(cell))) {
        return;
    }
    if (!inGame_) {
        inGame_ = true;
        ++games_;
    }
    ++tapsMade_;
    lastAction_ = now;
    if (mergeable.size() > 0) {
        probe.touchLayoutCallBack(cell);
        if (!blastSeen_ && probe.state().blast) {
            blastSeen_ = true;
            pendingMoment_ = "first-blast";
            momentAt_ = now + 0.35;
        } else if (!slideSeen_ && !probe.state().blast) {
            slideSeen_ = true;
            pendingMoment_ = "first-slide";
            momentAt_ = now + 0.15;
        }
    }
}
