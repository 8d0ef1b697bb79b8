/*
 * Checks how layout files become node trees and timelines, how damaged ones are handled, and how
 * often files are parsed. The tests of content and animation call loadMenu, which hangs the root
 * of Menu.csb in the fixture's scene, so that driver steps move its timeline and driver paths
 * reach its nodes. Tests of damaged layouts pass JSON text to loadFromString and look for the
 * reasons in the captured log. The loader's cache and parse counter are shared by all loads, so
 * the tests of them clear the one and compare differences in the other.
 */
#include "engine/layout/LayoutLoader.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "tests/layout/LayoutFixture.h"

#include <functional>

namespace {

using engine::LayoutLoader;
using engine::LoadedLayout;
using engine::Node;
using engine::Vec2;
namespace ui = engine::ui;

class LayoutLoaderTest : public layouttest::LayoutTest {
protected:
    // Uses EXPECT because ASSERT cannot leave a function that returns a value. Callers therefore
    // assert on the result themselves before they use the root.
    LoadedLayout loadMenu() {
        LoadedLayout menu = LayoutLoader::load("res/scene/Menu.csb");
        EXPECT_TRUE(menu);
        if (menu) {
            scene->addChild(menu.root);
        }
        return menu;
    }
};

TEST_F(LayoutLoaderTest, NestedNamesResolveToNodesOfTheirTypes) {
    const LoadedLayout menu = loadMenu();
    ASSERT_TRUE(menu);
    struct Case {
        const char* path;
        std::function<bool(Node*)> isExpected;
    };
    // Turns a null pointer into a type test. The pointer serves for its type alone, inside
    // decltype, so it is neither captured nor dereferenced. A derived type passes as well, as
    // dynamic_cast allows.
    const auto is = [](auto* typed) {
        return [](Node* node) {
            return dynamic_cast<decltype(typed)>(node) != nullptr;
        };
    };
    const Case cases[] = {
        {"Panel_1", is(static_cast<ui::Panel*>(nullptr))},
        {"Panel_1/Button_Start", is(static_cast<ui::ImageView*>(nullptr))},
        {"Panel_1/Text_Score", is(static_cast<ui::Text*>(nullptr))},
        {"Effect/Panel_1/game_ripple_1", is(static_cast<engine::Sprite*>(nullptr))},
        {"listView/innerContainer/Item_B", is(static_cast<ui::Panel*>(nullptr))},
        {"LoadingBar", is(static_cast<ui::ProgressBar*>(nullptr))},
        {"bg/But_Up", is(static_cast<ui::Button*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Node* node = menu.root->findByPath(c.path);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(c.isExpected(node));
        // The driver searches from the scene and has to arrive at the same node as the path from
        // the layout's root.
        EXPECT_EQ(driver.find(std::string("Scene/") + c.path), node);
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(LayoutLoaderTest, PropertiesAndDefaultsComeFromTheFile) {
    const LoadedLayout menu = loadMenu();
    ASSERT_TRUE(menu);
    auto* panel = menu.root->findByPath<ui::Panel>("Panel_1");
    EXPECT_TRUE(panel->hasBackgroundColor());
    EXPECT_EQ(panel->getBackgroundColor(), (engine::Color3B{200, 40, 10}));
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2{});
    EXPECT_TRUE(panel->isCascadeOpacityEnabled());
    EXPECT_FALSE(menu.root->findByPath<ui::Panel>("Panel_off")->isTouchEnabled());

    auto* image = menu.root->findByPath<ui::ImageView>("Panel_1/Button_Start");
    EXPECT_EQ(image->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(image->getContentSize(), (engine::Size{120.0f, 60.0f})) << "the picture's size";
    EXPECT_EQ(image->getPictureName(), "res/common/button.png");

    auto* text = menu.root->findByPath<ui::Text>("Panel_1/Text_Score");
    EXPECT_EQ(driver.textOf("Scene/Panel_1/Text_Score"), "0");
    EXPECT_EQ(text->getFontSize(), 30.0f);
    EXPECT_EQ(text->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(text->getTextHorizontalAlignment(), engine::TextHAlignment::Center);

    EXPECT_EQ(menu.root->findByPath<ui::ProgressBar>("LoadingBar")->getPercent(), 40.0f);
    auto* button = menu.root->findByPath<ui::Button>("bg/But_Up");
    EXPECT_EQ(button->getContentSize(), (engine::Size{80.0f, 40.0f}))
        << "the file's size wins over the picture's";
    EXPECT_EQ(driver.textOf("Scene/bg/But_Up"), "Up");
    EXPECT_EQ(menu.root->findByPath("Logo")->getLocalZOrder(), 5);
    EXPECT_EQ(menu.root->findByPath("Effect")->getPosition(), (Vec2{10.0f, 20.0f}));

    // List items are lined up from the top: 120 + 10 + 120 points, taller than the view.
    auto* list = menu.root->findByPath<ui::ListView>("listView");
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getInnerContainerSize().height, 250.0f);
    // Positions count up from the container's bottom: the first item sits at 250 - 120 = 130 and
    // the last at 0.
    EXPECT_EQ(list->getItem(0)->getPositionY(), 130.0f);
    EXPECT_EQ(list->getItem(1)->getPositionY(), 0.0f);
    // With a view 200 points high, lining up the two tops puts the container at 200 - 250 = -50.
    EXPECT_EQ(list->getInnerContainerPosition().y, -50.0f) << "the top of the list shows first";
}

// Events are labelled with the number of the step they fired in.
struct EventCase {
    const char* name;
    const char* animation;
    bool loop;
    std::vector<double> steps; // repeated until `count` steps were made
    int count;
    std::vector<std::string> expected;
};

// Mixes in WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test.
class LayoutTimelineTest : public LayoutLoaderTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(LayoutTimelineTest, FrameEventsFireOnTheirFrames) {
    const EventCase& c = GetParam();
    const LoadedLayout menu = loadMenu();
    ASSERT_TRUE(menu.timeline);
    // Captured by reference, so the listener labels an event with the step being made.
    int step = 0;
    std::vector<std::string> fired;
    menu.timeline->setFrameEventListener(
        [&](const std::string& event) { fired.push_back(event + "@" + std::to_string(step)); });
    ASSERT_TRUE(menu.timeline->play(c.animation, c.loop));
    for (step = 1; step <= c.count; ++step) {
        // Steps count from 1 and the list from 0. The remainder starts the list over, so a list of
        // one length serves for all 40 steps of the first case.
        driver.step(c.steps[static_cast<size_t>(step - 1) % c.steps.size()]);
    }
    EXPECT_EQ(fired, c.expected);
    // By the last step an animation played once has ended, while a loop is still going.
    EXPECT_EQ(menu.timeline->isPlaying(), c.loop);
}

// Frames pass at 60 a second, whatever the step length. In Loop the event falls on frames 10, 30
// and 50. Steps of 0.25 s end on frames 15, 30, 45 and 60, so it fires in steps 1, 2 and 4; one
// step of 1 s passes all three and must report each. The case names become part of the test names,
// so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTimelineTest,
    ::testing::Values(
        EventCase{"OnceAt60Fps", "Start", false, {1.0 / 60.0}, 40, {"moveOver@10", "gameStart@30"}},
        // 6, 9, then 33 frames: the last step passes both events, in order.
        EventCase{"OnceUneven", "Start", false, {0.1, 0.05, 0.4}, 3, {"moveOver@3", "gameStart@3"}},
        // A pass is 20 frames; the event sits 10 frames in.
        EventCase{"LoopAt60Fps", "Loop", true, {1.0 / 60.0}, 45, {"moveIn@10", "moveIn@30"}},
        EventCase{"LoopUneven", "Loop", true, {0.25}, 4, {"moveIn@1", "moveIn@2", "moveIn@4"}},
        EventCase{"LoopOneLongStep", "Loop", true, {1.0}, 1, {"moveIn@1", "moveIn@1", "moveIn@1"}}),
    [](const ::testing::TestParamInfo<EventCase>& param) { return std::string(param.param.name); });

TEST_F(LayoutLoaderTest, AnimationsMoveTheirNodesAndTheNestedLayoutHasItsOwnTimeline) {
    const LoadedLayout menu = loadMenu();
    ASSERT_TRUE(menu.timeline);
    Node* button = menu.root->findByPath("Panel_1/Button_Start");
    menu.timeline->play("Start", false);
    EXPECT_EQ(button->getPosition(), (Vec2{320.0f, -100.0f})) << "the first frame applies at once";
    // 60 frames go past the end of Start, and the button stays where its last frame put it.
    driver.advance(1.0);
    EXPECT_EQ(button->getPosition(), (Vec2{320.0f, 200.0f}));

    Node* effect = menu.root->findByPath("Effect");
    const std::shared_ptr<engine::Timeline> nested = LayoutLoader::timelineOf(effect);
    ASSERT_NE(nested, nullptr);
    EXPECT_NE(nested, menu.timeline);
    // The root of a layout, nested or not, leads to that layout's own timeline; a node further in
    // gives null.
    EXPECT_EQ(LayoutLoader::timelineOf(menu.root.get()), menu.timeline);
    EXPECT_EQ(LayoutLoader::timelineOf(button), nullptr);
    std::vector<std::string> ripples;
    nested->setFrameEventListener([&](const std::string& event) { ripples.push_back(event); });
    ASSERT_TRUE(nested->play("Action", true));
    // 41 frames of a 20-frame loop are two whole passes and one frame. Each whole pass fires one
    // event, and the scale is then 1/20 of the way from 0.5 to 1, which is 0.525.
    driver.advance(41.0 / 60.0);
    EXPECT_EQ(ripples.size(), 2u);
    EXPECT_FLOAT_EQ(effect->findByPath("Panel_1/game_ripple_1")->getScaleX(), 0.5f + 0.5f * (1.0f / 20.0f));
}

TEST_F(LayoutLoaderTest, ALayoutUsedTwiceIsParsedOnceAndBuildsSeparateTrees) {
    // Layouts cached by earlier tests would hide a parse, so the cache is emptied first. The
    // counter may already be above 0, so only its growth is checked.
    LayoutLoader::clearCache();
    const size_t before = LayoutLoader::parseCount();
    const LoadedLayout first = LayoutLoader::load("res/scene/Menu.csb");
    const LoadedLayout second = LayoutLoader::load("res/scene/Menu.csb");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(LayoutLoader::parseCount() - before, 2u) << "Menu and the Effect inside it, once each";
    EXPECT_NE(first.root, second.root);
    // Both trees come from the same parsed document, so a change to one must not show in the
    // other.
    first.root->findByPath("Panel_1")->setVisible(false);
    EXPECT_TRUE(second.root->findByPath("Panel_1")->isVisible());
}

TEST_F(LayoutLoaderTest, APreparedLayoutIsParsedAheadAndItsLoadOnlyBuilds) {
    LayoutLoader::clearCache();
    const size_t before = LayoutLoader::parseCount();
    // Preparing parses the named file alone. The nested Effect is parsed when the load meets it,
    // which takes the growth from 1 to 2.
    LayoutLoader::prepare("res/scene/Menu.csb");
    EXPECT_EQ(LayoutLoader::parseCount() - before, 1u);
    ASSERT_TRUE(LayoutLoader::load("res/scene/Menu.csb"));
    EXPECT_EQ(LayoutLoader::parseCount() - before, 2u) << "only the Effect inside it, at the load";
    LayoutLoader::prepare("res/scene/Menu.csb");
    EXPECT_EQ(LayoutLoader::parseCount() - before, 2u) << "a prepared layout is not read again";
}

TEST_F(LayoutLoaderTest, RelayoutPlacesNodesAgainstTheResizedRoot) {
    const LoadedLayout menu = loadMenu();
    ASSERT_TRUE(menu);
    menu.root->setContentSize(engine::Size{900.0f, 1136.0f});
    LayoutLoader::relayout(menu.root.get());
    const engine::Rect bg = menu.root->findByPath("bg")->getBoundingBox();
    // In a root of 900 by 1136, bg has to end 10 from the right edge and 20 from the top: 900 - 10
    // = 890 and 1136 - 20 = 1116. Panel_1 takes the full width.
    EXPECT_EQ(bg.getMaxX(), 890.0f);
    EXPECT_EQ(bg.getMaxY(), 1116.0f);
    EXPECT_EQ(menu.root->findByPath("Panel_1")->getContentSize().width, 900.0f);
    EXPECT_EQ(menu.root->findByPath("Panel_off")->getPosition(), (Vec2{0.0f, 500.0f})) << "no rule, no move";
}

TEST_F(LayoutLoaderTest, AMissingFileGivesNothing) {
    // A missing file gives a LoadedLayout that tests false, and the reason goes to the log.
    EXPECT_FALSE(LayoutLoader::load("res/scene/Nowhere.csb"));
    EXPECT_TRUE(logMentions("layout res/scene/Nowhere.csb", "no such file"));
}

// Nodes named "n", each the only child of the one before, `depth` of them.
std::string nestedNodes(int depth) {
    // The first loop opens each level inside the children list of the one before, and the second
    // closes them all. A depth of 2 gives one node holding another whose list is empty; a depth of
    // 0 gives an empty string, which is not JSON.
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += R"({"type": "Node", "name": "n", "children": [)";
    }
    for (int level = 0; level < depth; ++level) {
        text += "]}";
    }
    return text;
}

TEST_F(LayoutLoaderTest, NestingTooDeepIsAFaultNotACrash) {
    // The brackets balance, so the text is well-formed and is turned down for its depth alone.
    // Here the whole document is lost, unlike the case of nested nodes below.
    const std::string deepJson =
        R"({"root": {"type": "Node", "tag": )" + std::string(5000, '[') + std::string(5000, ']') + "}}";
    EXPECT_FALSE(LayoutLoader::loadFromString(deepJson, "deep.csb"));
    EXPECT_TRUE(logMentions("layout deep.csb", "not readable JSON"));

    // Nodes deeper than any layout are left out; the levels above them load.
    const LoadedLayout layout =
        LayoutLoader::loadFromString(R"({"root": )" + nestedNodes(100) + "}", "deep-nodes.csb");
    ASSERT_TRUE(layout);
    // The root is itself the first of the 100 nodes, so ten steps down reach the eleventh.
    EXPECT_NE(layout.root->findByPath("n/n/n/n/n/n/n/n/n/n"), nullptr);
    EXPECT_TRUE(logMentions("layout deep-nodes.csb", "nested too deeply"));
}

struct BrokenCase {
    const char* name;
    const char* document;
    // A path that still resolves; empty when nothing can be built.
    const char* survivor;
    // Each text has to appear in some log line that starts with "layout "; order, repeats and
    // further lines are not checked.
    std::vector<const char*> logged;
};

class BrokenLayoutTest : public LayoutLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLayoutTest, LoadsWhatItCanAndLogsEachFault) {
    const BrokenCase& c = GetParam();
    // The name passed here counts as the document's own file, which is how the case that refers to
    // broken.csb comes to include itself.
    const LoadedLayout layout = LayoutLoader::loadFromString(c.document, "broken.csb");
    if (std::string(c.survivor).empty()) {
        EXPECT_FALSE(layout);
    } else {
        ASSERT_TRUE(layout);
        EXPECT_NE(layout.root->findByPath(c.survivor), nullptr);
    }
    for (const char* text : c.logged) {
        EXPECT_TRUE(logMentions("layout ", text)) << "no layout log line with: " << text;
    }
}

// A fault should cost no more than the part it touches. An unknown type still yields a node whose
// children resolve, as Odd/Inner shows; a missing picture, a wrong property or a bad nested layout
// leaves the other nodes in place; a bad timeline leaves the tree. Of these cases, just the
// unreadable JSON and the root that is a number give no layout at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLayoutTest,
    ::testing::Values(
        BrokenCase{"NotJson", "{ \"root\": { \"type\": ", "", {"not readable JSON"}},
        BrokenCase{"NoRoot", R"({"format": "sixfold-layout", "version": 1, "root": 5})", "", {"no \"root\""}},
        BrokenCase{"MissingPicture",
                   R"({"format": "sixfold-layout", "version": 1, "root": {"type": "Node", "children": [
                       {"type": "Image", "name": "Pic", "image": "res/common/gone.png"},
                       {"type": "Sprite", "name": "Spr", "image": "gone_frame.png"},
                       {"type": "Text", "name": "Label", "text": "still here"}]}})",
                   "Label",
                   {"node \"Pic\": no picture \"res/common/gone.png\"",
                    "node \"Spr\": no picture \"gone_frame.png\""}},
        BrokenCase{"WrongShapes",
                   R"({"format": "sixfold-layout", "version": 1, "root": {"type": "Node", "children": [
                       {"type": "Gadget", "name": "Odd", "children": [{"type": "Node", "name": "Inner"}]},
                       {"type": "Panel", "name": "P", "position": "left", "backgroundColor": [300, 0, 0],
                        "opacity": 999, "touchEnabled": "yes", "size": [-5, 10]},
                       7,
                       {"type": "Node", "name": "N", "touchEnabled": true, "relative": {"left": "far"}}]}})",
                   "Odd/Inner",
                   {"unknown type \"Gadget\"", "\"position\" is not a pair", "\"backgroundColor\"",
                    "\"opacity\"", "\"touchEnabled\" is not true or false", "\"size\" is negative",
                    "a child is not an object", "no widget", "\"left\""}},
        BrokenCase{"BadNestedLayouts",
                   R"({"format": "sixfold-layout", "version": 1, "root": {"type": "Node", "children": [
                       {"type": "Layout", "name": "Gone", "file": "res/scene/Nowhere.csb"},
                       {"type": "Layout", "name": "Self", "file": "broken.csb"},
                       {"type": "Layout", "name": "NoFile"}]}})",
                   "Self",
                   {"Nowhere.csb\" cannot be loaded", "includes itself", "without \"file\""}},
        BrokenCase{
            "BadTimeline",
            R"({"format": "sixfold-layout", "version": 1, "root": {"type": "Node", "children": [{"type": "Node", "name": "Kid"}]},
                       "timeline": {"fps": -3, "tracks": [{"node": "", "property": ["x"], "keys": []}],
                                    "animations": [{"name": "A"}]}})",
            "Kid",
            {"fps", "unknown property", "animation"}}),
    [](const ::testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

} // namespace
