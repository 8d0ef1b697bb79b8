/*
 * Sends taps and drags through a loaded menu layout and checks which widgets hear which events.
 * The fixture's constructor loads the layout afresh for each test, puts it in the scene and hooks
 * a recorder to five widgets. A test then drives touches and compares the recorded strings in
 * order. Taking the record also empties it, so an expectation covers just what happened since the
 * previous take.
 */
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "tests/layout/LayoutFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;
namespace ui = engine::ui;

// Touch events and clicks heard from widgets, as "Name:Began", "Name:Ended", "Name:click" ...
class Recorder {
public:
    void watch(ui::Widget* widget) {
        // The enum value indexes kNames, so the names must stay in the enum's order. The lambda
        // holds this, so the recorder has to stay in place while a watched widget can still be
        // touched.
        widget->addTouchEventListener([this](ui::Widget* sender, ui::TouchEventType type) {
            static const char* const kNames[] = {"Began", "Moved", "Ended", "Canceled"};
            heard.push_back(sender->getName() + ":" + kNames[static_cast<int>(type)]);
        });
        widget->addClickEventListener(
            [this](ui::Widget* sender) { heard.push_back(sender->getName() + ":click"); });
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
};

class WidgetTouchTest : public layouttest::LayoutTest {
protected:
    WidgetTouchTest() {
        menu = engine::LayoutLoader::load("res/scene/Menu.csb");
        scene->addChild(menu.root);
        // watch dereferences what findByPath returns, so these paths have to exist in the layout.
        // Panel_off is watched although no test expects an event from it: a touch sent there by
        // mistake would show in the record.
        for (const char* path : {"Panel_1", "Panel_1/Button_Start", "Panel_off",
                                 "listView/innerContainer/Item_A", "listView/innerContainer/Item_B"}) {
            recorder.watch(menu.root->findByPath<ui::Widget>(path));
        }
    }
    ui::Widget* widget(const char* path) { return menu.root->findByPath<ui::Widget>(path); }

    engine::LoadedLayout menu;
    Recorder recorder;
};

TEST_F(WidgetTouchTest, ATapReachesTheTopmostTouchEnabledWidgetOnly) {
    struct Case {
        const char* what;
        Vec2 point;
        std::vector<std::string> heard;
    };
    // The panel spans (0, 0) to (640, 400); the image sits at (320, 200), 120 x 60.
    const Case cases[] = {
        {"the image swallows the touch",
         Vec2{320, 200},
         {"Button_Start:Began", "Button_Start:Ended", "Button_Start:click"}},
        {"the panel around it", Vec2{50, 50}, {"Panel_1:Began", "Panel_1:Ended", "Panel_1:click"}},
        {"a panel without touch", Vec2{100, 550}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driver.tapAt(c.point);
        EXPECT_EQ(recorder.take(), c.heard);
    }

    // With the image out of the way, the panel beneath is the topmost widget taking touches at the
    // same point.
    widget("Panel_1/Button_Start")->setTouchEnabled(false);
    driver.tapAt(Vec2{320, 200});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Panel_1:Began", "Panel_1:Ended", "Panel_1:click"}))
        << "with its touch off the image lets the touch through";
    widget("Panel_1")->setEnabled(false);
    driver.tapAt(Vec2{50, 50});
    EXPECT_TRUE(recorder.take().empty()) << "a disabled widget takes no touches";
}

TEST_F(WidgetTouchTest, ReleasingAwayFromTheWidgetCancelsWithoutAClick) {
    ui::Widget* image = widget("Panel_1/Button_Start");
    driver.touchDown(Vec2{320, 200});
    EXPECT_TRUE(image->isHighlighted());
    // (500, 300) is off the image but still on the panel, yet the panel hears nothing: a touch
    // stays with the widget it began on.
    driver.touchMove(Vec2{500, 300});
    EXPECT_FALSE(image->isHighlighted());
    driver.touchUp(Vec2{500, 300});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Button_Start:Began", "Button_Start:Moved",
                                                         "Button_Start:Canceled"}));
}

TEST_F(WidgetTouchTest, ADragThatBeginsOnAListItemScrollsTheListAndCancelsTheItem) {
    auto* list = menu.root->findByPath<ui::ListView>("listView");
    // The list spans y 600..800; its content (250 high) rests with its top at the top, offset -50.
    ASSERT_EQ(list->getInnerContainerPosition().y, -50.0f);
    const Vec2 onItemA{450, 740};
    driver.touchDown(onItemA);
    driver.touchMove(onItemA + Vec2{0, 5});
    EXPECT_EQ(list->getInnerContainerPosition().y, -50.0f) << "a few points are no drag yet";
    // Scrolling counts from the previous move, not from the touch down: 35 - 5 = 30 points take
    // the offset from -50 to -20.
    driver.touchMove(onItemA + Vec2{0, 35});
    driver.touchUp(onItemA + Vec2{0, 35});
    EXPECT_EQ(list->getInnerContainerPosition().y, -20.0f);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Item_A:Began", "Item_A:Moved", "Item_A:Canceled"}));

    driver.touchDown(onItemA);
    // 400 points would carry the offset well past 0, where the content's lower edge meets the
    // list's.
    driver.touchMove(onItemA + Vec2{0, 400});
    driver.touchUp(onItemA + Vec2{0, 400});
    EXPECT_EQ(list->getInnerContainerPosition().y, 0.0f) << "no further than the bottom of the content";
    recorder.take();

    list->jumpToTop();
    driver.tapAt(onItemA);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Item_A:Began", "Item_A:Ended", "Item_A:click"}));
}

TEST_F(WidgetTouchTest, APartOfAnItemScrolledOutOfTheListTakesNoTouches) {
    // Item_B spans y 550..670 on the screen but the list clips below 600.
    widget("listView/innerContainer/Item_B")->setTouchEnabled(true);
    // Within the item's span of 550..670 but below the list's edge at 600; the second tap, at 640,
    // is inside both.
    driver.tapAt(Vec2{450, 560});
    EXPECT_TRUE(recorder.take().empty());
    driver.tapAt(Vec2{450, 640});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Item_B:Began", "Item_B:Ended", "Item_B:click"}));
}

TEST_F(WidgetTouchTest, AWidgetRemovedFromItsOwnClickIsSafeAndAddedAgainListensAgain) {
    ui::Widget* image = widget("Panel_1/Button_Start");
    // Replaces the recorder's click listener, which is why the last expectation holds no click.
    image->addClickEventListener([](ui::Widget* sender) { sender->removeFromParent(); });
    // The click drops the tree's reference, so this one keeps the widget alive: image stays valid
    // and the same node can be added again.
    std::shared_ptr<engine::Node> kept = image->shared_from_this();
    driver.tapAt(Vec2{320, 200});
    driver.step();
    EXPECT_EQ(menu.root->findByPath("Panel_1/Button_Start"), nullptr);

    // Cleaned up on removal; back in the tree it takes touches again.
    recorder.take();
    image->addClickEventListener({});
    menu.root->findByPath("Panel_1")->addChild(kept);
    driver.tapAt(Vec2{320, 200});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Button_Start:Began", "Button_Start:Ended"}));
}

} // namespace
