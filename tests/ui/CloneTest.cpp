/*
 * Checks that cloning a widget tree gives a separate tree with the same kinds of nodes and the
 * same property values, and that click listeners stay behind. Two tests clone one template item,
 * reading the copy back node by node or tapping copies in a list; the third clones a scroll view,
 * whose content sits in an inner container. The fixture runs a scene through a test driver, which
 * the list test needs for its taps.
 */
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestDriver.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

using engine::Color3B;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

// An item template like the achievements screen's: a panel with a background, an icon, a title, a
// progress bar, a plain sprite and a badge panel holding a number.
std::shared_ptr<ui::Panel> makeTemplate() {
    auto item = ui::Panel::create(Size{500.0f, 120.0f});
    item->setName("Panel_ex");
    item->setTag(3);
    item->setBackgroundColor(Color3B{196, 196, 196});
    item->setBackgroundOpacity(128);
    item->setClippingEnabled(true);
    // The template is hidden and its clones are too, so the list test has to show each clone
    // before tapping it.
    item->setVisible(false);
    item->setTouchEnabled(true);

    auto background = ui::ImageView::create("item_bg.png");
    background->setName("Image_16");
    background->setContentSize(Size{500.0f, 120.0f});
    background->setLocalZOrder(-1);
    background->setColor(Color3B{10, 20, 30});
    item->addChild(background);

    auto title = ui::Text::create("Score master", "Yuanti.ttf", 22.0f);
    title->setName("Text_Name");
    title->setTextColor(engine::Color4B{1, 2, 3, 255});
    title->setLetterSpacing(6.0f);
    title->setPosition(200.0f, 90.0f);
    item->addChild(title);

    auto bar = ui::ProgressBar::create("bar.png", 40.0f);
    bar->setName("LoadingBar_3");
    bar->setDirection(ui::ProgressBar::Direction::RightToLeft);
    item->addChild(bar);

    auto sprite = engine::Sprite::create();
    sprite->setName("Image_5");
    sprite->setFlippedX(true);
    sprite->setScale(0.5f);
    item->addChild(sprite);

    // The number sits two levels below the item: a clone that copied direct children alone would
    // have the badge but lose its text.
    auto badge = ui::Panel::create(Size{80.0f, 40.0f});
    badge->setName("hpBg");
    badge->setPosition(400.0f, 10.0f);
    auto number = ui::Text::create("5", "", 20.0f);
    number->setName("Hp_Number");
    number->setTag(42);
    badge->addChild(number);
    item->addChild(badge);
    return item;
}

// Keeps a running scene for each test. The scene pointer is already set when the constructor body
// hands it to the driver, since member initializers run first.
class CloneTest : public ::testing::Test {
protected:
    CloneTest() { driver.runScene(scene); }
    // Widgets leave the scene here, while the driver and the scene are both still alive; members
    // are destroyed only after this body.
    ~CloneTest() override { scene->removeAllChildren(); }

    engine::TestDriver driver;
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
};

TEST_F(CloneTest, ACloneCopiesNamesPropertiesAndChildrenDeeply) {
    const auto original = makeTemplate();
    const auto copyWidget = original->clone();
    // The cast proves that the clone is a real Panel and not just some widget. The raw pointer
    // borrows from `copyWidget`, which must stay in scope as long as `copy` is used.
    auto* copy = dynamic_cast<ui::Panel*>(copyWidget.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "Panel_ex");
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getContentSize(), (Size{500.0f, 120.0f}));
    EXPECT_EQ(copy->getBackgroundColor(), (Color3B{196, 196, 196}));
    EXPECT_EQ(copy->getBackgroundOpacity(), 128);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(copy->isTouchEnabled());
    // Five direct children: background, title, bar, sprite and badge. The number counts under the
    // badge.
    ASSERT_EQ(copy->getChildrenCount(), original->getChildrenCount());

    auto* background = copy->getChildByName<ui::ImageView>("Image_16");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPictureName(), "item_bg.png");
    EXPECT_EQ(background->getLocalZOrder(), -1);
    EXPECT_EQ(background->getColor(), (Color3B{10, 20, 30}));
    // The template never sets this flag by name, only an explicit size of 500 x 120; the copy has
    // to report it as off.
    EXPECT_FALSE(background->isIgnoreContentAdaptWithSize());

    auto* title = copy->getChildByName<ui::Text>("Text_Name");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Score master");
    EXPECT_EQ(title->getFontName(), "Yuanti.ttf");
    EXPECT_EQ(title->getFontSize(), 22.0f);
    EXPECT_EQ(title->getTextColor(), (engine::Color4B{1, 2, 3, 255}));
    EXPECT_EQ(title->getLetterSpacing(), 6.0f);
    EXPECT_EQ(title->getPosition(), (Vec2{200.0f, 90.0f}));

    auto* bar = copy->getChildByName<ui::ProgressBar>("LoadingBar_3");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getPictureName(), "bar.png");
    EXPECT_EQ(bar->getDirection(), ui::ProgressBar::Direction::RightToLeft);

    auto* sprite = copy->getChildByName<engine::Sprite>("Image_5");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_EQ(sprite->getScale(), 0.5f);

    // The slash steps down a level, so this finds the number only if the badge's own children were
    // copied and kept their names.
    auto* number = copy->findByPath<ui::Text>("hpBg/Hp_Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getTag(), 42);
    EXPECT_EQ(copy->findByPath("hpBg")->getPosition(), (Vec2{400.0f, 10.0f}));

    // The copy is its own tree.
    number->setString("9");
    // Both edits go to the copy alone. If the trees shared a node, the original would now read "9"
    // or 30 instead of "5" and 22.
    title->setFontSize(30.0f);
    EXPECT_EQ(original->findByPath<ui::Text>("hpBg/Hp_Number")->getString(), "5");
    EXPECT_EQ(original->getChildByName<ui::Text>("Text_Name")->getFontSize(), 22.0f);
    EXPECT_NE(copy->findByPath("hpBg"), original->findByPath("hpBg"));
}

TEST_F(CloneTest, SixClonesInAListEachTakeTheirOwnTouchesAndNoListenersAreCopied) {
    const auto original = makeTemplate();
    int originalClicks = 0;
    // Added before cloning, so a clone that inherited the listener would raise this count when
    // tapped.
    original->addClickEventListener([&](ui::Widget*) { ++originalClicks; });
    scene->addChild(original);

    auto list = ui::ListView::create(Size{500.0f, 800.0f});
    scene->addChild(list);
    std::vector<int> clicked;
    for (int index = 0; index < 6; ++index) {
        auto item = original->clone();
        item->setVisible(true);
        // `index` is captured by value, giving each clone its own number, while `clicked` is
        // shared by reference to record the order of taps.
        item->addClickEventListener([&clicked, index](ui::Widget*) { clicked.push_back(index); });
        list->pushBackCustomItem(item);
    }
    ASSERT_EQ(list->getItemCount(), 6u);
    // Six items of 120 in 800 points: from the top down, the sixth ends 80 points above the bottom.
    EXPECT_EQ(list->getItem(5)->getWorldBoundingBox().getMinY(), 80.0f);
    // Item 2 spans 440 to 560 (800 - 3 * 120 = 440), so this tap lands at height 500; item 5 spans
    // 80 to 200 and is hit at 140.
    driver.tapAt(list->getItem(2)->getWorldCenter());
    driver.tapAt(list->getItem(5)->getWorldCenter());
    EXPECT_EQ(clicked, (std::vector<int>{2, 5}));
    EXPECT_EQ(originalClicks, 0);
}

TEST_F(CloneTest, AScrollViewCloneHasOneInnerContainerWithTheContentCopied) {
    auto view = ui::ScrollView::create(Size{200.0f, 100.0f});
    view->setInnerContainerSize(Size{200.0f, 400.0f});
    auto row = ui::Text::create("row", "", 18.0f);
    row->setName("row");
    view->addToContainer(row);
    const auto copyWidget = view->clone();
    auto* copy = dynamic_cast<ui::ScrollView*>(copyWidget.get());
    ASSERT_NE(copy, nullptr);
    // One child means that the original's container was not added beside one the copy made for
    // itself.
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_EQ(copy->getInnerContainerSize(), (Size{200.0f, 400.0f}));
    // Content of 400 in a view of 100 shows its top when the container sits at 100 - 400 = -300.
    EXPECT_EQ(copy->getInnerContainerPosition(), (Vec2{0.0f, -300.0f}));
    ASSERT_NE(copy->findByPath("innerContainer/row"), nullptr);
    // The row must be found in the copy's container, yet be a different object from the original's
    // row.
    EXPECT_NE(copy->findByPath("innerContainer/row"), row.get());
}

} // namespace
