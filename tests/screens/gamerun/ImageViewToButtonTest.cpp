/*
 * Exercises a button laid over an image: a press hides the image and lowers the face and the extra
 * node, and a release over the image restores them, plays the sound and reports a click. SetUp
 * puts the three nodes in the scene, attaches the button and records each click's sender and tag.
 * The tests then drive touches at the image's centre and compare positions, opacity, sound counts
 * and recorded clicks.
 */
#include "game/core/ui/ImageViewToButton.h"

#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "tests/support/ScreenTestFixture.h"

namespace gameruntest {
namespace {

class ImageViewToButtonTest : public testsupport::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto imageNode = engine::ui::ImageView::create("btn_round.png");
        imageNode->setPosition(320, 568);
        // The tests keep raw pointers; the scene's child list owns the nodes once the local shared
        // pointers go.
        image = imageNode.get();
        auto faceNode = engine::Node::create();
        faceNode->setPosition(52, 52);
        face = faceNode.get();
        auto extraNode = engine::Node::create();
        extraNode->setPosition(52, 20);
        extra = extraNode.get();
        scene().addChild(imageNode);
        scene().addChild(faceNode);
        scene().addChild(extraNode);
        auto made = ImageViewToButton::create(image, face, extra);
        ASSERT_NE(made, nullptr);
        button = made.get();
        button->setTag(42);
        button->addTouchEventListener([this](engine::Node* sender) {
            clicks.push_back(sender);
            // The tag is read during the callback, which shows that a listener can tell buttons
            // apart by their sender.
            tagsSeen.push_back(sender->getTag());
        });
        // Sound counts in each test start from zero, whatever the setup played.
        driver->clearRecords();
    }

    engine::Vec2 centre() const { return image->getWorldCenter(); }

    engine::ui::ImageView* image = nullptr;
    engine::Node* face = nullptr;
    engine::Node* extra = nullptr;
    ImageViewToButton* button = nullptr;
    std::vector<engine::Node*> clicks;
    std::vector<int> tagsSeen;
};

TEST_F(ImageViewToButtonTest, NeedsAnImageAndAFace) {
    // Both failing calls name nodes the first button already uses; the checks after them show that
    // button still attached and its image still touchable.
    EXPECT_EQ(ImageViewToButton::create(nullptr, face, nullptr), nullptr);
    EXPECT_EQ(ImageViewToButton::create(image, nullptr, extra), nullptr);
    EXPECT_EQ(button->getParent(), image);
    EXPECT_TRUE(image->isTouchEnabled());
}

TEST_F(ImageViewToButtonTest, PressSinksTheFaceAndReleaseClicksWithTheButton) {
    driver->touchDown(centre());
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->getOpacity(), 0);
    // Both nodes sink by 5: the face from 52 to 47 and the extra node from 20 to 15.
    EXPECT_FLOAT_EQ(face->getPositionY(), 47.0f);
    EXPECT_FLOAT_EQ(extra->getPositionY(), 15.0f);
    EXPECT_TRUE(clicks.empty());
    // The sound belongs to the completed click, so a press alone stays silent.
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 0);

    driver->touchUp(centre());
    EXPECT_EQ(image->getOpacity(), 255);
    EXPECT_FLOAT_EQ(face->getPositionY(), 52.0f);
    EXPECT_FLOAT_EQ(extra->getPositionY(), 20.0f);
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    ASSERT_EQ(clicks.size(), 1U);
    EXPECT_EQ(clicks[0], button);
    EXPECT_EQ(tagsSeen[0], 42);
    EXPECT_TRUE(image->isTouchEnabled());
}

TEST_F(ImageViewToButtonTest, ReleasingElsewhereCancelsWithoutAClick) {
    driver->touchDown(centre());
    // The point (10, 10) is far from the image centred at (320, 568), so the release falls outside
    // it.
    driver->touchMove({10, 10});
    driver->touchUp({10, 10});
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(image->getOpacity(), 255);
    EXPECT_FLOAT_EQ(face->getPositionY(), 52.0f);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 0);
}

TEST_F(ImageViewToButtonTest, AButtonThatMayNotTouchAgainWaitsToBeStarted) {
    // With this off, the first tap still clicks but switches the image's touch off, so the second
    // tap adds nothing.
    button->setButtonIsMayTouch(false);
    driver->tapAt(centre());
    EXPECT_EQ(clicks.size(), 1U);
    EXPECT_FALSE(image->isTouchEnabled());
    driver->tapAt(centre());
    EXPECT_EQ(clicks.size(), 1U);

    // Starting the button allows one more click, from 1 to 2; stopping it explicitly blocks the
    // next tap.
    button->setButtonStart(true);
    driver->tapAt(centre());
    EXPECT_EQ(clicks.size(), 2U);
    button->setButtonStart(false);
    driver->tapAt(centre());
    EXPECT_EQ(clicks.size(), 2U);
}

TEST_F(ImageViewToButtonTest, WithoutACallbackAClickOnlySounds) {
    button->addTouchEventListener(nullptr);
    driver->tapAt(centre());
    EXPECT_EQ(timesPlayed("Music/Button.mp3"), 1);
    EXPECT_TRUE(clicks.empty());
}

} // namespace
} // namespace gameruntest
