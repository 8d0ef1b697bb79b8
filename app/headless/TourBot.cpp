/*
 * Walks the game through a fixed script of steps, a frame at a time. buildSteps() fills the script
 * at construction; each beforeFrame() then refreshes the screen on top and decides whether the
 * current step must wait, can act through act(), or has had its effect, in which case advance()
 * moves on. A shot is only a request: act() leaves its name in shot_, and the run loop collects it
 * with takeShot() after the frame. Game time, passed in as `now`, paces settling and retries,
 * while the steady clock limits how long a step may wait.
 */
#include "app/headless/TourBot.h"

#include "app/headless/ScreenNames.h"
#include "engine/core/Log.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "game/core/guide/TutorialLayout.h"
#include "game/data/TextMgr.h"
#include "game/screens/about/AboutLayout.h"
#include "game/screens/achievements/AchievementLayout.h"
#include "game/screens/community/CommunityLayout.h"
#include "game/screens/community/NoticeLayout.h"
#include "game/screens/gameover/ScoreLayout.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/leaderboard/RanklistLayout.h"
#include "game/screens/lives/LivesLayout.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/mainmenu/MenuLayout.h"
#include "game/screens/messagebox/MessageBoxLayout.h"
#include "game/screens/pause/PauseLayout.h"
#include "game/screens/themes/GameThemesUI.h"
#include "game/screens/themes/ThemesLayout.h"
#include "game/services/LocalServiceConfig.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <json/value.h>
#include <json/writer.h>

namespace {

// How long a screen must stay on top, and since the last action, before the tour acts on it.
constexpr double kSettle = 0.8;
// How long a tap or Back that should change the screen waits before it is tried again.
constexpr double kRetry = 1.5;
// How long a step may wait for its screen, in seconds of the machine's own time: frames that are
// not drawn run far faster than the clock, while pictures decode in the background at their own
// pace. A game played through may take longer.
constexpr double kStepTimeout = 30.0;
constexpr double kPlayTimeout = 600.0;
// Where a tap on the pause screen resumes the game: its background, away from the panels.
constexpr float kPauseBackgroundHeightShare = 0.95f;

// These are matched as strings against screenName(), so they must equal the class names exactly.
// After a class is renamed, the steps for it would wait until they time out.
constexpr const char* kMenu = "GameStart";
constexpr const char* kThemes = "GameThemesUI";
constexpr const char* kLeaderboard = "LBUI";
constexpr const char* kCommunity = "CommunityWindow";
constexpr const char* kNotice = "NoticeWindow";
constexpr const char* kMessageBox = "MessageBoxUI";
constexpr const char* kPause = "GamePauseUI";
constexpr const char* kGameOver = "GameOverUI";
constexpr const char* kTutorial = "GameGuideUI";
constexpr const char* kVideo = "VideoOverlay";
constexpr const char* kLives = "GameHpUI";
constexpr const char* kAbout = "GameAboutUI";
constexpr const char* kAchievements = "GameAchievementUI";
constexpr const char* kUnlockPopup = "AchievementUnlockUI";
// Menu buttons and the buttons of the message box and the tutorial, by their layout bindings.
constexpr const char* kOpenPanel = MenuLayout::kPanelOpenButton;
constexpr const char* kOpenSettings = MenuLayout::kSettingsButton;
constexpr const char* kCommunityButton = MenuLayout::kCommunityButton;
constexpr const char* kLeaderboardButton = MenuLayout::kLeaderboardButton;
constexpr const char* kThemesButton = MenuLayout::kThemesSquare;
constexpr const char* kHelpButton = MenuLayout::kHelpSquare;
constexpr const char* kStartButton = MenuLayout::kStartButton;
// The confirm button is "Use it" on the new-theme box.
constexpr const char* kBoxClose = MessageBoxLayout::kCloseImage;
constexpr const char* kBoxConfirm = MessageBoxLayout::kConfirmImage;
constexpr const char* kTutorialClose = TutorialLayout::kExitImage;
// The tour's own markers for the menu's two panels.
constexpr const char* kBottomPanel = "bottom panel";
constexpr const char* kSettingsPanel = "settings panel";

} // namespace

void TourBot::prepareDataDir(const std::filesystem::path& writable) {
    const std::filesystem::path file = writable / LocalServiceConfig::kFileName;
    // An existing configuration is kept, so the notice is written only into a data directory that
    // has none.
    if (std::filesystem::exists(file)) {
        return;
    }
    Json::Value config;
    config["parameters"]["KT_INTERSTITIAL_LIST"].append(kNoticeId);
    config["notices"][kNoticeId]["title"] = TextMgr::VALUE("TID_TUTORIAL_TITLE");
    config["notices"][kNoticeId]["text"] = TextMgr::VALUE("TID_TUTORIAL_TEXT_12");
    std::ofstream(file) << Json::writeString(Json::StreamWriterBuilder(), config);
}

// The player gets a very large tap budget because the Play steps, not a count of taps, decide when
// it stops. The first step's timeout runs from construction.
TourBot::TourBot(engine::Director& director, engine::Random& random)
    : director_(director), player_(director, random, 1'000'000),
      stepStarted_(std::chrono::steady_clock::now()) {
    buildSteps();
}

void TourBot::add(Kind kind, const std::string& screen, const std::string& target) {
    steps_.push_back({kind, screen, target});
}

// Opens and closes a screen twice, first with a shot and its close button, then with Back. For
// {bottom panel, leaderboard button} this adds seven steps: Tap, Open, Shot, Open, then Tap, Open,
// Back. `open` must not be empty, as its last entry is the one that leaves `from`.
void TourBot::visit(const std::string& from, const std::vector<std::string>& open, const std::string& screen,
                    const std::string& shot, const std::string& close) {
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i + 1 < open.size(); ++i) {
            add(Kind::Tap, from, open[i]);
        }
        add(Kind::Open, from, open.back());
        if (pass == 0) {
            add(Kind::Shot, screen, shot);
            add(Kind::Open, screen, close);
        } else {
            add(Kind::Back, screen);
        }
    }
}

// The steps form one continuous path: each names the screen that must be on top for it to act, so
// the step before has to lead there. Inserting or removing a step means checking that its
// neighbours still join up.
void TourBot::buildSteps() {
    const std::string themesExit = ThemesLayout::kExitButton;
    const std::string leaderboardExit = RanklistLayout::kExitButton;

    // The first menu of the run shows the notice of the online configuration.
    add(Kind::Shot, kNotice, "notice");
    add(Kind::Open, kNotice, NoticeLayout::kCloseButton);
    add(Kind::Shot, kMenu, "menu");
    add(Kind::Back, kMenu);
    add(Kind::Shot, kMessageBox, "exit-box");
    add(Kind::Open, kMessageBox, kBoxClose);

    // The community window: a new name typed, then closed both ways.
    add(Kind::Tap, kMenu, kBottomPanel);
    add(Kind::Open, kMenu, kCommunityButton);
    // A Tap keeps the same screen on top, unlike an Open. This one has to give the name field the
    // focus, or the Type step after it fails.
    add(Kind::Tap, kCommunity, CommunityLayout::kNameField);
    add(Kind::Type, kCommunity, "Tour");
    add(Kind::Shot, kCommunity, "community");
    add(Kind::Open, kCommunity, CommunityLayout::kCloseButton);
    add(Kind::Open, kMenu, kCommunityButton);
    add(Kind::Back, kCommunity);

    visit(kMenu, {kBottomPanel, kLeaderboardButton}, kLeaderboard, "leaderboard", leaderboardExit);
    visit(kMenu, {kBottomPanel, MenuLayout::kLivesButton}, kLives, "lives", LivesLayout::kCloseButton);
    visit(kMenu, {kBottomPanel, kSettingsPanel, MenuLayout::kAboutSquare}, kAbout, "about",
          AboutLayout::kExitButton);
    visit(kMenu, {kBottomPanel, kSettingsPanel, MenuLayout::kAchievementsSquare}, kAchievements,
          "achievements", AchievementLayout::kExitButton);
    visit(kMenu, {kBottomPanel, kSettingsPanel, kHelpButton}, kTutorial, "help", kTutorialClose);

    // The themes screen and its unlock paths: a video for a theme won by videos, a share for the one
    // won by sharing and its new-theme box, a switch of theme behind the loading overlay.
    add(Kind::Tap, kMenu, kBottomPanel);
    add(Kind::Tap, kMenu, kSettingsPanel);
    add(Kind::Open, kMenu, kThemesButton);
    add(Kind::Shot, kThemes, "themes");
    add(Kind::Open, kThemes, ThemesLayout::unlockButtonOf(1));
    add(Kind::Shot, kVideo, "video");
    // Nothing is tapped here: the step waits until the video has gone and the themes screen is
    // back on top by itself.
    add(Kind::Wait, kThemes);
    add(Kind::Shot, kThemes, "themes-after-video");
    add(Kind::Open, kThemes, ThemesLayout::inPanel(3));
    add(Kind::Shot, kMessageBox, "new-theme");
    add(Kind::Open, kMessageBox, kBoxConfirm);
    add(Kind::Shot, kThemes, "themes-new-theme");
    // The themes screen stays on top during the switch, so this is a Tap; the Open after it holds
    // back until isReady() finds the screen taking touches again.
    add(Kind::Tap, kThemes, ThemesLayout::inPanel(2));
    add(Kind::Open, kThemes, themesExit);
    visit(kMenu, {kBottomPanel, kSettingsPanel, kThemesButton}, kThemes, "themes-again", themesExit);

    // A game: the first one is the tutorial's; the pause screen and the themes screen over it.
    add(Kind::Open, kMenu, kStartButton);
    add(Kind::Play, kPause);
    add(Kind::Shot, kPause, "pause");
    visit(kPause, {PauseLayout::kThemesButton}, kThemes, "themes-over-pause", themesExit);
    add(Kind::TapPoint, kPause);
    // A first game reaches the first level of the score chain: the unlock popup comes over the
    // game-over screen, and the autoplay bot takes its rewards.
    add(Kind::Play, std::string(kUnlockPopup) + "|" + kGameOver);
    add(Kind::ShotIf, kUnlockPopup, "unlock-popup");
    add(Kind::Play, kGameOver);
    add(Kind::Shot, kGameOver, "game-over");
    visit(kGameOver, {ScoreLayout::kLeaderboardButton}, kLeaderboard, "leaderboard-over-game-over",
          leaderboardExit);
    add(Kind::Open, kGameOver, ScoreLayout::kReturnButton);
    add(Kind::Wait, kMenu);
}

// A screen can be on top before it takes input: the menu with its buttons disabled, the themes
// screen with touch off, the leaderboard while its loading node is attached. Acting then could
// waste a tap or shoot an unfinished picture. Other screens count as ready at once.
bool TourBot::isReady(engine::Node* screen) {
    if (auto* menu = dynamic_cast<GameStart*>(screen)) {
        return menu->buttonsEnabled();
    }
    if (auto* themes = dynamic_cast<GameThemesUI*>(screen)) {
        return themes->isTouchEnabled();
    }
    if (auto* leaderboard = dynamic_cast<LBUI*>(screen)) {
        return leaderboard->getChildByTag(LBUI::kLoadingTag) == nullptr;
    }
    return true;
}

std::string TourBot::takeShot() {
    std::string shot;
    // The swap empties the request, so each shot is handed over only once.
    shot.swap(shot_);
    return shot;
}

// A fault counted here makes the whole run return 1.
void TourBot::fail(const std::string& why) {
    engine::debugLog("tour: %s", why.c_str());
    ++faults_;
    failed_ = true;
}

engine::Node* TourBot::findInTop(const std::string& path) const {
    if (topNode_ == nullptr) {
        return nullptr;
    }
    // A plain name is looked up among the descendants. A path is tried from each node in turn,
    // breadth first, so a match starting nearer the screen's root wins.
    if (path.find('/') == std::string::npos) {
        return topNode_->findDescendantByName(path);
    }
    // A layout path starts below the layout's root, somewhere inside the screen.
    std::deque<engine::Node*> open{topNode_};
    while (!open.empty()) {
        engine::Node* node = open.front();
        open.pop_front();
        if (engine::Node* found = node->findByPath(path)) {
            return found;
        }
        for (const auto& child : node->getChildren()) {
            open.push_back(child.get());
        }
    }
    return nullptr;
}

void TourBot::tapPoint(engine::Vec2 point) {
    // Each tap takes a fresh touch id, and begins and ends before the frame is stepped.
    const int id = nextTouchId_++;
    director_.touches().touchBegan(id, point);
    director_.touches().touchEnded(id, point);
}

void TourBot::beforeFrame(double now) {
    engine::Node* top = findTopScreen(director_);
    const std::string name = screenName(top);
    if (top != topNode_ || name != top_) {
        topNode_ = top;
        top_ = name;
        topSince_ = now;
        if (!name.empty()) {
            seen_.insert(name);
            engine::debugLog("tour: screen %s", name.c_str());
        }
    }
    if (finished()) {
        return;
    }
    const Step& step = steps_[next_];
    const double timeout = step.kind == Kind::Play ? kPlayTimeout : kStepTimeout;
    // Only advance() restarts this timer, so the retries of a step share one limit: 30 seconds, or
    // 600 for Play.
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStarted_).count() > timeout) {
        fail("step " + std::to_string(next_ + 1) + " waited in vain for " + step.screen +
             " (on top: " + (top_.empty() ? "nothing" : top_) + ")");
        return;
    }
    // Another screen that has settled means the optional one did not come up. This has to precede
    // the general wait below, where the step would sit until its timeout and fail the tour.
    if (step.kind == Kind::ShotIf && top_ != step.screen && now - topSince_ >= kSettle) {
        advance();
        return;
    }
    if (step.kind == Kind::Play) {
        // Until the wanted screen has settled and is ready, the player keeps getting frames, even
        // with that screen already on top.
        if (isOneOf(top_, step.screen) && now - topSince_ >= kSettle && isReady(topNode_)) {
            advance();
        } else {
            player_.beforeFrame(now);
        }
        return;
    }
    const bool leaves = step.kind == Kind::Open || step.kind == Kind::Back;
    // A step that leaves its screen is done only when another screen is on top, because the tap
    // itself may be swallowed. If it acted at 10.0 s and the screen is still there, it may act
    // again from 11.5 s.
    if (tried_) {
        if (top_ != step.screen) {
            advance();
            return;
        }
        if (now - lastAction_ < kRetry) {
            return;
        }
    }
    if (top_ != step.screen || now - topSince_ < kSettle) {
        return;
    }
    // Leaves time for the effect of the previous action when the screen has not changed: after a
    // Tap at 5.0 s, the next step acts from 5.8 s, once a panel has had time to open. Retries are
    // exempt, having already waited the longer kRetry.
    if (!tried_ && lastAction_ >= 0.0 && now - lastAction_ < kSettle) {
        return;
    }
    if (!isReady(topNode_)) {
        return;
    }
    // False means either that the step failed or that its node is not visible yet; in the second
    // case the same step is tried again next frame.
    if (!act(step)) {
        return;
    }
    lastAction_ = now;
    // Only Open and Back wait for proof of their effect; the other kinds are done as soon as they
    // have acted.
    if (leaves) {
        tried_ = true;
    } else {
        advance();
    }
}

void TourBot::advance() {
    ++next_;
    stepStarted_ = std::chrono::steady_clock::now();
    tried_ = false;
}

// Compares whole entries of a list separated by bars. In "AchievementUnlockUI|GameOverUI" the
// first bar is at 19, so characters 0 to 18 are compared first, then the rest from 20. A name that
// is only part of an entry does not match.
bool TourBot::isOneOf(const std::string& screen, const std::string& screens) {
    size_t start = 0;
    for (size_t bar = screens.find('|'); start <= screens.size(); bar = screens.find('|', start)) {
        if (screens.compare(start, bar == std::string::npos ? std::string::npos : bar - start, screen) == 0) {
            return true;
        }
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    return false;
}

bool TourBot::act(const Step& step) {
    switch (step.kind) {
    case Kind::Shot:
    case Kind::ShotIf:
        // Set before the frame is stepped, so the run loop knows to draw this frame and saves it
        // under this name.
        shot_ = step.target;
        return true;
    case Kind::Wait:
        return true;
    case Kind::Back:
        director_.keys().keyPressed(engine::KeyCode::Back);
        director_.keys().keyReleased(engine::KeyCode::Back);
        return true;
    case Kind::Type:
        if (!director_.textInput().isActive()) {
            fail("nothing takes typing on " + step.screen);
            return false;
        }
        director_.textInput().insertText(step.target);
        director_.textInput().submit();
        return true;
    case Kind::TapPoint: {
        const engine::Size visible = director_.getVisibleSize();
        tapPoint({visible.width * 0.5f, visible.height * kPauseBackgroundHeightShare});
        return true;
    }
    case Kind::Tap:
    case Kind::Open: {
        if (auto* menu = dynamic_cast<GameStart*>(topNode_)) {
            // The two panel markers are not node names, so they are handled before the lookup
            // below. A panel that is already open needs no tap, which lets a script ask for it
            // without knowing how the menu was left.
            if (step.target == kBottomPanel || step.target == kSettingsPanel) {
                const bool shown =
                    step.target == kBottomPanel ? !menu->isBottomPanelClosed() : menu->isSettingsPanelShown();
                if (!shown) {
                    engine::Node* button =
                        findInTop(step.target == kBottomPanel ? kOpenPanel : kOpenSettings);
                    if (button == nullptr) {
                        fail("no button opens the " + step.target);
                        return false;
                    }
                    tapPoint(button->getWorldCenter());
                }
                return true;
            }
        }
        engine::Node* node = findInTop(step.target);
        // A node that does not exist ends in a fault at once, while one that exists but is not yet
        // visible is waited for.
        if (node == nullptr) {
            fail("no " + step.target + " on " + step.screen);
            return false;
        }
        if (!node->isVisibleOnScreen()) {
            // Still coming in: the step waits.
            return false;
        }
        tapPoint(node->getWorldCenter());
        return true;
    }
    // beforeFrame() handles Play itself and returns before it gets here.
    case Kind::Play:
        return false;
    }
    return false;
}
