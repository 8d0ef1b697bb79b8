/*
 * Checks how BaseUI::saveToFile turns a node into a picture: a busy layer goes up at once, the
 * file is written about 0.8 s later, and the callback then gets the outcome. The tests step the
 * clock to either side of that moment and read the written pixels back. They also cover a path
 * that cannot be written and a card that nobody but the save still holds. The busy layer must be
 * gone after success and failure alike, because it blocks touches while it is up.
 */
#include "game/core/ui/BaseUI.h"

#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/screens/gameover/OverlayFixture.h"

#include <optional>

namespace {

using overlaytest::OverlayTest;

// Holds the sample card, a search for the busy layer and a touch counter that lies beneath it.
class SaveToFileTest : public OverlayTest {
protected:
    // A 200 x 120 card: red, with a blue 20 x 20 square 30 px from its left and 40 px from its
    // bottom; placed by its centre, so only the anchor reset puts it whole into the picture.
    std::shared_ptr<engine::Node> makeCard() {
        auto card = engine::Node::create();
        card->setContentSize(engine::Size{200.0f, 120.0f});
        card->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
        card->addChild(engine::ColorLayer::create(engine::Color4B{220, 30, 40, 255}, 200.0f, 120.0f));
        // Covers 30 to 50 px from the left and 40 to 60 px from the bottom, so its middle is at
        // (40, 50).
        auto square = engine::ColorLayer::create(engine::Color4B{20, 40, 230, 255}, 20.0f, 20.0f);
        square->setPosition(30.0f, 40.0f);
        card->addChild(square);
        return card;
    }

    // The busy layer the save put over the scene, if any.
    engine::Node* busyLayer() {
        for (const auto& child : scene().getChildren()) {
            // The tests add their card at z-order 100 too, so the order alone would not do: the
            // card is a plain node and fails the cast.
            if (dynamic_cast<engine::ColorLayer*>(child.get()) != nullptr && child->getLocalZOrder() == 100) {
                return child.get();
            }
        }
        return nullptr;
    }

    // Counts touches that reach the scene's own content under the busy layer.
    int* countTouchesBelow() {
        auto below = engine::Node::create();
        below->setContentSize(scene().getContentSize());
        auto listener = engine::TouchListener::create();
        // Returning true claims the touch for this listener.
        listener->onTouchBegan = [this](const engine::Touch&) {
            ++touchesBelow_;
            return true;
        };
        driver->director().touches().addListener(listener, below.get());
        scene().addChild(below);
        // Hands out a pointer to the counter, so a test sees later touches without asking again.
        return &touchesBelow_;
    }

private:
    int touchesBelow_ = 0;
};

TEST_F(SaveToFileTest, ShowsTheBusyLayerThenWritesTheCardWithItsAnchorRestored) {
    int* touchesBelow = countTouchesBelow();
    auto card = makeCard();
    scene().addChild(card, 100);
    // Empty until the callback runs, which keeps "not called yet" apart from "called with false".
    std::optional<bool> result;
    int calls = 0;
    BaseUI::saveToFile(card, "screenshoot.png", [&](bool saved) {
        result = saved;
        ++calls;
    });
    const auto file = driver->writableDir() / "screenshoot.png";

    engine::Node* layer = busyLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 160);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* spinner = dynamic_cast<engine::Sprite*>(layer->getChildren().front().get());
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), (engine::Vec2{scene().getContentSize().width / 2.0f, 568.0f}));

    driver->advance(0.3);
    // 60 degrees after 0.3 s, a steady 200 degrees a second.
    EXPECT_FLOAT_EQ(spinner->getRotation(), 60.0f);
    driver->tapAt(engine::Vec2{320.0f, 300.0f});
    EXPECT_EQ(*touchesBelow, 0) << "the busy layer takes every touch";

    // Reaches 0.79 s, just before the write: no result and no file yet. The next 0.02 s passes 0.8
    // s.
    driver->advance(0.49);
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(std::filesystem::exists(file));

    driver->advance(0.02);
    ASSERT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(busyLayer(), nullptr);
    EXPECT_EQ(card->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    // The same spot as before, now counted. This shows that the earlier zero was the busy layer's
    // doing and not a tap that missed.
    driver->tapAt(engine::Vec2{320.0f, 300.0f});
    EXPECT_EQ(*touchesBelow, 1);

    const engine::SurfacePtr picture = engine::loadRgba(file.string());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 200);
    EXPECT_EQ(picture->h, 120);
    // Rows count from the top of the picture.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{197, 2}, std::pair{2, 117}, std::pair{197, 117}}) {
        // The corners are solid red when the whole card lies in the picture. Drawn around its
        // centre, part of it would fall outside.
        const SDL_Color corner = engine::pixelAt(picture.get(), x, y);
        EXPECT_EQ(corner.r, 220) << x << "," << y;
        EXPECT_EQ(corner.a, 255) << x << "," << y;
    }
    // The middle of the blue square: 50 px from the bottom is row 120 - 50 = 70 from the top.
    const SDL_Color square = engine::pixelAt(picture.get(), 40, 120 - 50);
    EXPECT_EQ(square.b, 230);
    EXPECT_EQ(square.r, 20);
    // More time must not bring a second call.
    driver->advance(0.5);
    EXPECT_EQ(calls, 1);
}

// The folder does not exist, so the write fails. The caller still gets an answer, false, the busy
// layer still goes, and one log line tells of it.
TEST_F(SaveToFileTest, ReportsAPictureThatCannotBeWritten) {
    auto card = makeCard();
    scene().addChild(card, 100);
    std::optional<bool> result;
    BaseUI::saveToFile(card, "no-such-folder/screenshoot.png", [&](bool saved) { result = saved; });
    driver->advance(0.81);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(busyLayer(), nullptr);
    ASSERT_EQ(missingLines().size(), 1u);
    EXPECT_TRUE(missingLines()[0].starts_with("render: cannot save ")) << missingLines()[0];
    logLines.clear();
}

// The card is moved into the call and is not in the scene, so after that the save itself has to
// hold it. The weak pointer watches this without keeping the card alive.
TEST_F(SaveToFileTest, KeepsTheCardAliveUntilItIsWritten) {
    auto card = makeCard();
    std::weak_ptr<engine::Node> watched = card;
    std::optional<bool> result;
    BaseUI::saveToFile(std::move(card), "screenshoot.png", [&](bool saved) { result = saved; });
    driver->advance(0.4);
    EXPECT_FALSE(watched.expired());
    driver->advance(0.41);
    EXPECT_EQ(result, std::optional<bool>(true));
    // One more frame of no length, after which nothing may hold the card any longer.
    driver->step(0.0);
    EXPECT_TRUE(watched.expired());
}

} // namespace
