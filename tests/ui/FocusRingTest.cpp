// Keyboard focus over widgets: where the arrows and Tab go, what a dialog covers, that Enter taps
// through the touch path, the mouse's hover and the tooltip.
#include "engine/ui/FocusRing.h"

#include "engine/events/TouchDispatcher.h"
#include "engine/ui/Panel.h"
#include "tests/layout/LayoutFixture.h"

#include <string>
#include <vector>

namespace {

using engine::FocusRing;
using engine::Vec2;
namespace ui = engine::ui;

// Places named buttons in the scene and records clicks by name, so a test can compare where the
// focus went and what was really tapped as plain strings.
class FocusRingTest : public layouttest::LayoutTest {
protected:
    // A touch-enabled panel of 80 x 80 centred at (x, y) that notes its clicks.
    ui::Panel* button(const std::string& name, float x, float y, engine::Node* parent = nullptr) {
        auto panel = ui::Panel::create(engine::Size{80.0f, 80.0f});
        panel->setName(name);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setPosition({x, y});
        panel->setTouchEnabled(true);
        panel->addClickEventListener([this](ui::Widget* sender) { clicks.push_back(sender->getName()); });
        // The parent receives the shared pointer; the raw one returned is good only while the
        // button stays in the tree.
        ui::Panel* raw = panel.get();
        (parent != nullptr ? parent : scene.get())->addChild(panel);
        return raw;
    }
    // A 3 x 3 grid: "r0c0" at the top left, 100 apart.
    void grid() {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Heights grow upwards, so row 0 is the highest. "r1c1" is centred at (300, 600)
                // and covers 260 to 340 across, which leaves a gap of 20 to its neighbours.
                button("r" + std::to_string(row) + "c" + std::to_string(column), 200.0f + 100.0f * column,
                       700.0f - 100.0f * row);
            }
        }
    }
    std::string focusedName() const {
        return ring.focused() != nullptr ? ring.focused()->getName() : "<none>";
    }
    // Keeps the ring's own order, which is what the Tab test compares.
    std::vector<std::string> reachableNames() const {
        std::vector<std::string> names;
        for (const ui::Widget* widget : ring.reachable()) {
            names.push_back(widget->getName());
        }
        return names;
    }

    FocusRing ring{engine::Director::instance()};
    std::vector<std::string> clicks;
};

TEST_F(FocusRingTest, ArrowsMoveToTheNeighbourThatWayAndStopAtTheEdge) {
    grid();
    ring.move(FocusRing::Direction::Right); // nothing focused yet: the first in reading order
    EXPECT_EQ(focusedName(), "r0c0");
    struct Step {
        FocusRing::Direction direction;
        const char* lands;
    };
    // One continuous walk: each step starts where the last one landed. A name that repeats, such
    // as "r0c2" after a second Right, means that the move met the edge and the focus stayed.
    const Step steps[] = {
        {FocusRing::Direction::Right, "r0c1"}, {FocusRing::Direction::Right, "r0c2"},
        {FocusRing::Direction::Right, "r0c2"}, {FocusRing::Direction::Down, "r1c2"},
        {FocusRing::Direction::Down, "r2c2"},  {FocusRing::Direction::Down, "r2c2"},
        {FocusRing::Direction::Left, "r2c1"},  {FocusRing::Direction::Up, "r1c1"},
        {FocusRing::Direction::Left, "r1c0"},  {FocusRing::Direction::Left, "r1c0"},
    };
    for (const Step& step : steps) {
        ring.move(step.direction);
        EXPECT_EQ(focusedName(), step.lands);
    }
}

TEST_F(FocusRingTest, TabGoesInReadingOrderAndWrapsBothWays) {
    grid();
    EXPECT_EQ(reachableNames(), (std::vector<std::string>{"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2",
                                                          "r2c0", "r2c1", "r2c2"}));
    // With nothing focused, going back enters at the last widget; the following next() then wraps
    // from the last to the first.
    ring.previous();
    EXPECT_EQ(focusedName(), "r2c2");
    ring.next();
    EXPECT_EQ(focusedName(), "r0c0");
    ring.next();
    EXPECT_EQ(focusedName(), "r0c1");
}

TEST_F(FocusRingTest, EnterTapsTheFocusedWidgetThroughTheTouchPath) {
    grid();
    // Although it returns false, this call puts the focus on "r0c0". That is why the Down below
    // lands on "r1c0" and not on the first widget again.
    EXPECT_FALSE(ring.activate()); // the first press only shows the focus
    EXPECT_TRUE(clicks.empty());
    ring.move(FocusRing::Direction::Down);
    EXPECT_TRUE(ring.activate());
    EXPECT_EQ(clicks, (std::vector<std::string>{"r1c0"}));
    // No touch may be left down: the tap has to include its release, not just the press.
    EXPECT_EQ(driver.director().touches().activeTouchCount(), 0u);

    // A gate of the screen holds: a disabled widget is neither focused nor tapped.
    ring.focused()->setEnabled(false);
    // The focus is gone at once, with no frame stepped in between, and the click count stays at
    // the one from before.
    EXPECT_EQ(ring.focused(), nullptr);
    EXPECT_FALSE(ring.activate());
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(FocusRingTest, ADialogThatSwallowsTouchesKeepsTheFocusOnItself) {
    grid();
    ring.next();
    ASSERT_EQ(focusedName(), "r0c0");
    // A full-screen dialog over the grid, with one button of its own.
    auto dialog = ui::Panel::create(engine::Size{640.0f, 1136.0f});
    dialog->setTouchEnabled(true);
    dialog->setName("dialog");
    // Order 10 draws the dialog above the grid, which was added without an order of its own.
    scene->addChild(dialog, 10);
    button("ok", 320.0f, 300.0f, dialog.get());
    // The dialog takes touches itself but is not listed; only the button in it is. The nine
    // covered buttons drop out.
    EXPECT_EQ(reachableNames(), (std::vector<std::string>{"ok"}));
    // "r0c0" had the focus until the dialog covered it. As nothing is focused now, the Up below
    // enters at the first reachable widget, whatever its direction.
    EXPECT_EQ(ring.focused(), nullptr);
    ring.move(FocusRing::Direction::Up);
    EXPECT_EQ(focusedName(), "ok");
    ring.activate();
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok"}));

    dialog->removeFromParent();
    driver.step();
    EXPECT_EQ(reachableNames().size(), 9u);
}

TEST_F(FocusRingTest, TheMouseHoversTheWidgetUnderItAndIconsGetTheirTooltipAfterAMoment) {
    grid();
    // An empty string means that the widget has no tooltip.
    ring.setTooltipProvider([](const ui::Widget& widget) {
        return widget.getName() == "r1c1" ? std::string("Middle") : std::string();
    });
    // The centre of "r1c1": 200 + 100 across and 700 - 100 up.
    ring.pointerMoved(Vec2{300.0f, 600.0f});
    ASSERT_NE(ring.hovered(), nullptr);
    EXPECT_EQ(ring.hovered()->getName(), "r1c1");
    // Half the delay must show nothing; the next 0.6 brings the total to 1.1 delays, just past the
    // limit.
    ring.update(FocusRing::kTooltipDelay * 0.5f);
    EXPECT_EQ(ring.tooltip(), "");
    ring.update(FocusRing::kTooltipDelay * 0.6f);
    EXPECT_EQ(ring.tooltip(), "Middle");

    ring.pointerMoved(Vec2{400.0f, 600.0f});
    EXPECT_EQ(ring.hovered()->getName(), "r1c2");
    ring.update(FocusRing::kTooltipDelay * 2.0f);
    EXPECT_EQ(ring.tooltip(), "") << "a widget without a tooltip shows none";

    // Outside the grid, which ends at 440 on the right and 460 at the bottom.
    ring.pointerMoved(Vec2{600.0f, 100.0f});
    EXPECT_EQ(ring.hovered(), nullptr);
    ring.pointerMoved(Vec2{300.0f, 600.0f});
    // The pointer is over "r1c1" again when it leaves, so the hover has to be cleared by the call
    // itself and not by a new position.
    ring.pointerLeft();
    EXPECT_EQ(ring.hovered(), nullptr);
    EXPECT_EQ(ring.tooltip(), "");
}

} // namespace
