#pragma once

#include "app/headless/AutoplayBot.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Director;
class Node;
class Random;
struct Vec2;
} // namespace engine

// Visits every screen and window of the game from its real button, headless: the notice and the
// community window, the leaderboard, the lives, about and achievements screens, the themes screen
// and its unlock paths (a video, a share and the new-theme box), the help-mode tutorial and the
// exit box from the menu; the pause screen and the themes screen over it; the unlock popup, the
// game-over screen and the leaderboard over it. It waits for each to
// settle, asks for a shot of it, and leaves it by its close button and, opened again, by Back. The
// games in between are played by the autoplay bot.
//
// A step that does not come about in time, or a node it needs that is missing, is a fault; the tour
// then stops.
class TourBot {
public:
    static constexpr const char* kNoticeId = "tour";

    TourBot(engine::Director& director, engine::Random& random);

    // Gives a data folder without an online configuration one with a notice, so that the first
    // menu shows the notice window; the game's own texts fill it, in the device language.
    static void prepareDataDir(const std::filesystem::path& writable);

    // Called once before each frame, `now` being the seconds stepped so far.
    void beforeFrame(double now);

    bool finished() const { return next_ >= steps_.size() || failed_; }
    const std::string& topScreen() const { return top_; }
    // Whether a shot is due after this frame, and its name ("themes", ...), each reported once, else
    // empty.
    bool shotDue() const { return !shot_.empty(); }
    std::string takeShot();
    // The screens and windows seen on top, and the tour's own faults.
    int screensSeen() const { return static_cast<int>(seen_.size()); }
    int faults() const { return faults_; }

private:
    // Shot: a picture of the screen once settled (ShotIf: when it is the one on top, else nothing). Tap: a
    // node (or a point, TapPoint) of the screen. Open and Back leave the screen, tried again until another is
    // on top. Type: text and Enter into the field with the focus. Wait: until the screen is on top. Play: the
    // autoplay bot plays until the screen (or one of "A|B") is on top.
    enum class Kind { Shot, ShotIf, Tap, TapPoint, Open, Back, Type, Wait, Play };
    struct Step {
        Kind kind;
        std::string screen;
        std::string target; // a node's name or name path, or the text typed
    };

    void buildSteps();
    void add(Kind kind, const std::string& screen, const std::string& target = "");
    // Opens a screen by its button, shoots it, leaves it by `close`, opens it again, leaves by Back.
    void visit(const std::string& from, const std::vector<std::string>& open, const std::string& screen,
               const std::string& shot, const std::string& close);
    bool act(const Step& step);
    engine::Node* findInTop(const std::string& path) const;
    // Whether a screen is done with what it does by itself (animations in, a spinner, a switch).
    static bool isReady(engine::Node* screen);
    static bool isOneOf(const std::string& screen, const std::string& screens);
    void tapPoint(engine::Vec2 point);
    void fail(const std::string& why);
    void advance();

    engine::Director& director_;
    AutoplayBot player_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::string top_;
    engine::Node* topNode_ = nullptr;
    double topSince_ = 0.0;
    std::chrono::steady_clock::time_point stepStarted_;
    double lastAction_ = -1.0;
    // The step in hand has acted (and waits for its screen to go).
    bool tried_ = false;
    std::set<std::string> seen_;
    std::string shot_;
    int faults_ = 0;
    bool failed_ = false;
    int nextTouchId_ = 1'000'000;
};
