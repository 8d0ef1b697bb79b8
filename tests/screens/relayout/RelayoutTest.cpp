// Every screen resized while it is open looks as it would had it been opened at the new size: the
// same nodes in the same places, sizes and scales, with its animations and state kept.
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/core/gamerun/GameRun.h"
#include "game/core/guide/GameGuideUI.h"
#include "game/core/startup/gameLogo.h"
#include "game/screens/about/GameAboutUI.h"
#include "game/screens/achievements/GameAchievementUI.h"
#include "game/screens/gameover/GameOverUI.h"
#include "game/screens/leaderboard/LBUI.h"
#include "game/screens/lives/GameHpUI.h"
#include "game/screens/mainmenu/GameStart.h"
#include "game/screens/messagebox/MessageBoxUI.h"
#include "game/screens/pause/GamePauseUI.h"
#include "game/screens/rate/GamePromotionUI.h"
#include "game/screens/themes/GameThemesUI.h"
#include "tests/support/ScreenTestFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

using Geometry = std::map<std::string, engine::Rect>;

// Where every named, visible node of the scene is on screen, by its path of names (with its place
// among equally named siblings). Unnamed nodes (the screens' own layers, particles, rising dots)
// are walked through but not compared.
void collect(const engine::Node& node, const std::string& path, Geometry& out) {
    // Counts the visible children met so far under each name, which keeps equally named siblings
    // apart: two nodes called "dot" become "dot#0" and "dot#1".
    std::map<std::string, int> seen;
    for (const engine::Node::Ptr& child : node.getChildren()) {
        // A hidden node is skipped with its whole subtree and takes no number, so a node hidden in
        // one layout and shown in the other appears as missing or extra.
        if (!child->isVisible()) {
            continue;
        }
        const std::string& name = child->getName();
        // Unnamed nodes are numbered too and stay in the paths of their descendants, so the order
        // of unnamed layers must be the same in both runs.
        const std::string childPath = path + "/" + name + "#" + std::to_string(seen[name]++);
        if (!name.empty()) {
            // World coordinates take in the position and scale of all the parents, so an error in
            // a container also shows in what it holds.
            out[childPath] = child->getWorldBoundingBox();
        }
        collect(*child, childPath, out);
    }
}

bool near(const engine::Rect& a, const engine::Rect& b) {
    // Applies to each of the four values on its own and leaves room for rounding. A difference of
    // exactly 1.5 already counts as wrong.
    constexpr float kTolerance = 1.5f;
    return std::fabs(a.origin.x - b.origin.x) < kTolerance &&
           std::fabs(a.origin.y - b.origin.y) < kTolerance &&
           std::fabs(a.size.width - b.size.width) < kTolerance &&
           std::fabs(a.size.height - b.size.height) < kTolerance;
}

std::string describe(const engine::Rect& r) {
    std::ostringstream out;
    out << "(" << r.origin.x << ", " << r.origin.y << " " << r.size.width << " x " << r.size.height << ")";
    return out.str();
}

struct Case {
    const char* screen;
    // Opens the screen in the fixture's running scene.
    std::function<void(engine::TestDriver&)> open;
    // Seconds to run after opening, before the screen is measured or resized.
    double settle;
};

class RelayoutTest : public testsupport::ScreenTest {
protected:
    // Restarts the whole fixture, so nothing from the previous screen or size is carried over. The
    // frame size is set between stop and start, because the screen must be built at that size from
    // the beginning.
    void openAt(const Case& c, engine::Size frame) {
        stop();
        frameSize = frame;
        start();
        c.open(*driver);
        driver->advance(c.settle);
    }
    Geometry geometry() const {
        Geometry out;
        collect(scene(), "", out);
        return out;
    }
    // Changes the size of the running renderer without a restart, so the open screen has to lay
    // itself out anew.
    void resizeTo(engine::Size frame) {
        offscreen->resize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    }
};

// The step after the switch lets the new scene take over before time is advanced.
void runScene(engine::TestDriver& driver, std::shared_ptr<engine::Scene> scene) {
    driver.runScene(std::move(scene));
    driver.step();
}

// For screens that are laid over a scene: the node joins the scene the fixture is already running,
// at the order 100 the pause tests use too.
void overlay(engine::TestDriver& driver, const engine::Node::Ptr& node) {
    driver.scene()->addChild(node, 100);
    driver.step();
}

// One row for each screen: its name for the failure text, how it is opened, and its settling time.
// A new screen is covered by adding a row.
const Case kScreens[] = {
    {"logo", [](auto& t) { runScene(t, gameLogo::createScene()); }, 1.0},
    {"main menu", [](auto& t) { runScene(t, GameStart::createScene(false)); }, 2.5},
    {"game screen", [](auto& t) { runScene(t, GameRun::createScene()); }, 2.5},
    {"tutorial", [](auto& t) { runScene(t, GameGuideUI::createScene(true)); }, 3.0},
    {"promotion", [](auto& t) { runScene(t, GamePromotionUI::createScene()); }, 2.0},
    {"pause", [](auto& t) { overlay(t, GamePauseUI::create(120)); }, 2.0},
    {"game over", [](auto& t) { overlay(t, GameOverUI::create(120)); }, 3.0},
    {"exit box", [](auto& t) { overlay(t, MessageBoxUI::create(0, 0, false, "", true)); }, 2.0},
    {"lives", [](auto& t) { overlay(t, GameHpUI::create()); }, 2.0},
    {"about", [](auto& t) { overlay(t, GameAboutUI::create()); }, 2.0},
    {"achievements", [](auto& t) { overlay(t, GameAchievementUI::create()); }, 2.0},
    {"themes", [](auto& t) { overlay(t, GameThemesUI::create()); }, 2.0},
    {"leaderboard", [](auto& t) { overlay(t, LBUI::create()); }, 2.0},
};

TEST_F(RelayoutTest, EachScreenResizedWhileOpenMatchesOneOpenedAtTheNewSize) {
    const engine::Size opened{640.0f, 1136.0f};
    // The height stays at 1136 and the width goes from 640 to twice that and to three quarters of
    // it, so both a wider and a narrower shape are covered.
    for (const engine::Size resized : {engine::Size{1280.0f, 1136.0f}, engine::Size{480.0f, 1136.0f}}) {
        for (const Case& c : kScreens) {
            SCOPED_TRACE(std::string(c.screen) + " to " + std::to_string(static_cast<int>(resized.width)));
            openAt(c, resized);
            // The same half second follows the resize below, so both measurements are taken at
            // equal age. For the pause screen that is 2.0 + 0.5 = 2.5 seconds, and animations can
            // be compared at the same point.
            driver->advance(0.5);
            const Geometry fresh = geometry();

            openAt(c, opened);
            // Makes sure the comparison means something: if both sizes gave the same geometry, a
            // screen that ignored the resize would pass.
            EXPECT_NE(geometry(), fresh) << "the screen looks the same at both sizes: nothing to compare";
            resizeTo(resized);
            driver->advance(0.5);
            const Geometry relaid = geometry();
            int wrong = 0;
            for (const auto& [path, box] : fresh) {
                const auto found = relaid.find(path);
                // The missing case is tested first, because the iterator must not be read when
                // nothing was found.
                if (found == relaid.end() || !near(found->second, box)) {
                    ADD_FAILURE() << path << ": "
                                  << (found == relaid.end() ? "missing" : describe(found->second))
                                  << ", opened at this size " << describe(box);
                    // Stops after five reports for one screen, since one misplaced container can
                    // move a great many nodes.
                    if (++wrong == 5) {
                        break;
                    }
                }
            }
            // The loop goes through the nodes of the fresh screen, so a node that exists only
            // after the resize is noticed here, by the count.
            EXPECT_EQ(fresh.size(), relaid.size());
        }
    }
}

} // namespace
