/*
 * Feeds random or probing input to the touch and key dispatchers before each frame. beforeFrame()
 * first refreshes the screen on top, which aiming, probing and the stuck check rely on, then
 * delivers one frame's worth of the queued gesture. Taps and Back presses go out at once, while
 * drags and two-finger touches wait in frames_, and a new gesture starts only when that queue is
 * empty. The choices all draw on random_, so changing the order of the draws changes what a given
 * seed plays.
 */
#include "app/headless/MonkeyBot.h"

#include "app/headless/ScreenNames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace {

// Seconds between two probes of a screen that stays.
constexpr double kProbeInterval = 0.5;

} // namespace

MonkeyBot::MonkeyBot(engine::Director& director, engine::Random& random, long long events)
    : director_(director), random_(random), budget_(events) {}

engine::Vec2 MonkeyBot::randomPoint() {
    const engine::Size visible = director_.getVisibleSize();
    // The lower bound of 1 keeps the range valid when the visible size is zero or a fraction below
    // one.
    return {static_cast<float>(random_.below(std::max(1, static_cast<int>(visible.width)))),
            static_cast<float>(random_.below(std::max(1, static_cast<int>(visible.height))))};
}

std::vector<engine::Node*> MonkeyBot::visibleNodes() const {
    std::vector<engine::Node*> nodes;
    if (topNode_ != nullptr) {
        topNode_->forEachInDrawOrder(
            [&nodes](engine::Node& node) {
                const engine::Size size = node.getContentSize();
                // Nodes without an area are left out, as their centre gives nothing to hit. The
                // list keeps draw order, so its last entry was drawn last.
                if (size.width > 0.0f && size.height > 0.0f) {
                    nodes.push_back(&node);
                }
            },
            true);
    }
    return nodes;
}

engine::Vec2 MonkeyBot::aimedPoint() {
    const std::vector<engine::Node*> nodes = visibleNodes();
    if (nodes.empty()) {
        return randomPoint();
    }
    const engine::Vec2 centre = nodes[random_.below(static_cast<uint32_t>(nodes.size()))]->getWorldCenter();
    const auto jitter = [this] {
        // A whole number from -10 to 10, drawn separately for x and y, so aimed taps also land
        // near a node's edge or just beside a small one.
        return static_cast<float>(random_.below(21)) - 10.0f;
    };
    return {centre.x + jitter(), centre.y + jitter()};
}

void MonkeyBot::pressBack() {
    director_.keys().keyPressed(engine::KeyCode::Back);
    director_.keys().keyReleased(engine::KeyCode::Back);
}

void MonkeyBot::tapAt(engine::Vec2 point) {
    const int id = nextTouchId_++;
    director_.touches().touchBegan(id, point);
    director_.touches().touchEnded(id, point);
}

void MonkeyBot::startGesture() {
    using Kind = Step::Kind;
    const uint32_t roll = random_.below(100);
    // Of 100 rolls, 10 press Back, 50 tap (25 aimed, 25 anywhere), 25 drag and 15 use two fingers.
    if (roll < 10) {
        ++counts_.backs;
        pressBack();
        return;
    }
    if (roll < 60) {
        ++counts_.taps;
        tapAt(roll < 35 ? aimedPoint() : randomPoint());
        return;
    }
    const bool twoFinger = roll >= 85;
    ++(twoFinger ? counts_.twoFinger : counts_.drags);
    const int fingers = twoFinger ? 2 : 1;
    const int moves = 2 + static_cast<int>(random_.below(8));
    // A few gestures end as the system cancels them (a call comes in, the app goes away).
    const bool cancelled = random_.below(20) == 0;
    std::vector<Step> began;
    // Indexed by move, then by finger, so both fingers of a two-finger gesture move in the same
    // frame.
    std::vector<std::vector<Step>> moved(static_cast<size_t>(moves));
    std::vector<Step> ended;
    for (int finger = 0; finger < fingers; ++finger) {
        const int id = nextTouchId_++;
        engine::Vec2 at = random_.below(2) == 0 ? aimedPoint() : randomPoint();
        const engine::Vec2 to = randomPoint();
        began.push_back({Kind::Began, id, at.x, at.y});
        for (int move = 0; move < moves; ++move) {
            // With 4 moves the shares are 0.25, 0.5, 0.75 and 1, so the last move already reaches
            // the point where the touch ends.
            const float share = static_cast<float>(move + 1) / static_cast<float>(moves);
            moved[static_cast<size_t>(move)].push_back(
                {Kind::Moved, id, at.x + (to.x - at.x) * share, at.y + (to.y - at.y) * share});
        }
        ended.push_back({cancelled ? Kind::Cancelled : Kind::Ended, id, to.x, to.y});
    }
    frames_.push_back(std::move(began));
    for (std::vector<Step>& frame : moved) {
        frames_.push_back(std::move(frame));
    }
    frames_.push_back(std::move(ended));
}

void MonkeyBot::probe(double now) {
    // A negative lastProbe_ means this screen has not been probed yet, so its first probe is not
    // delayed.
    if (lastProbe_ >= 0.0 && now - lastProbe_ < kProbeInterval) {
        return;
    }
    lastProbe_ = now;
    if (probeIndex_++ % 2 == 0) {
        pressBack();
        return;
    }
    // The top-most nodes first: buttons are drawn over their panels.
    const std::vector<engine::Node*> nodes = visibleNodes();
    if (!nodes.empty()) {
        // The halved index moves on by one node per tap, as every other probe is a Back press; the
        // remainder wraps it within the current list.
        tapAt(nodes[nodes.size() - 1 - (probeIndex_ / 2) % nodes.size()]->getWorldCenter());
    }
}

void MonkeyBot::beforeFrame(double now) {
    engine::Node* top = findTopScreen(director_);
    const std::string name = screenName(top);
    // The name is compared as well as the pointer, since a new screen may be allocated at the
    // address of the old one.
    if (top != topNode_ || name != top_) {
        topNode_ = top;
        top_ = name;
        topSince_ = now;
        lastProbe_ = -1.0;
        probeIndex_ = 0;
        if (!name.empty() && seen_.insert(name).second) {
            engine::debugLog("monkey: screen %s", name.c_str());
        }
    }
    if (finished()) {
        return;
    }
    if (top != nullptr && now - topSince_ >= kPatience + kProbing) {
        stuck_ = name;
        engine::debugLog("monkey: stuck on %s for %.0f s", name.c_str(), now - topSince_);
        return;
    }
    // Probes are not counted in counts_, so they use up none of the budget; the stuck check above
    // is what ends them. A gesture already queued is played to its end first, even across a change
    // of screen, so its touches are not left down.
    if (frames_.empty() && counts_.total() < budget_) {
        if (top != nullptr && now - topSince_ >= kPatience) {
            probe(now);
            return;
        }
        startGesture();
    }
    if (frames_.empty()) {
        return;
    }
    engine::TouchDispatcher& touches = director_.touches();
    for (const Step& step : frames_.front()) {
        const engine::Vec2 at{step.x, step.y};
        switch (step.kind) {
        case Step::Kind::Began:
            touches.touchBegan(step.id, at);
            break;
        case Step::Kind::Moved:
            touches.touchMoved(step.id, at);
            break;
        case Step::Kind::Ended:
            touches.touchEnded(step.id, at);
            break;
        case Step::Kind::Cancelled:
            touches.touchCancelled(step.id);
            break;
        }
    }
    frames_.pop_front();
}
