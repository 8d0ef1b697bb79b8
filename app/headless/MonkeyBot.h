#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Director;
class Node;
class Random;
struct Vec2;
} // namespace engine

// Random input on whatever screen is on top, through the real touch and key paths: taps (half of
// them aimed at a node of the screen), drags, two-finger touches and Back presses, drawn from the
// run's seeded random source, one gesture step per frame.
//
// A screen that stays on top for kPatience seconds is probed: Back, and a tap at the centre of each
// visible node of the screen in turn. A screen that is still on top kProbing seconds later is stuck:
// nothing a player can do leaves it, and the monkey stops there.
class MonkeyBot {
public:
    static constexpr double kPatience = 30.0;
    static constexpr double kProbing = 60.0;

    struct Counts {
        long long taps = 0;
        long long drags = 0;
        long long twoFinger = 0;
        long long backs = 0;
        long long total() const { return taps + drags + twoFinger + backs; }
    };

    MonkeyBot(engine::Director& director, engine::Random& random, long long events);

    // Called once before each frame, `now` being the seconds stepped so far.
    void beforeFrame(double now);

    // The class name of the screen on top; empty before any.
    const std::string& topScreen() const { return top_; }
    // True once the events are spent (and no gesture is under way), or a screen is stuck.
    bool finished() const { return stuck_.has_value() || (counts_.total() >= budget_ && frames_.empty()); }
    // The screen nothing could leave, if any.
    const std::string* stuckScreen() const { return stuck_ ? &*stuck_ : nullptr; }
    const Counts& counts() const { return counts_; }
    const std::set<std::string>& screensSeen() const { return seen_; }

private:
    struct Step {
        enum class Kind { Began, Moved, Ended, Cancelled } kind;
        int id;
        float x;
        float y;
    };

    void startGesture();
    void probe(double now);
    engine::Vec2 randomPoint();
    engine::Vec2 aimedPoint();
    std::vector<engine::Node*> visibleNodes() const;
    void pressBack();
    void tapAt(engine::Vec2 point);

    engine::Director& director_;
    engine::Random& random_;
    long long budget_;
    Counts counts_;
    std::string top_;
    engine::Node* topNode_ = nullptr;
    double topSince_ = 0.0;
    double lastProbe_ = -1.0;
    size_t probeIndex_ = 0;
    std::optional<std::string> stuck_;
    std::set<std::string> seen_;
    // The steps of the gesture under way, frame by frame, the next frame first.
    std::deque<std::vector<Step>> frames_;
    int nextTouchId_ = 1;
};
