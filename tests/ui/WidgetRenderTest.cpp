#include "engine/layout/LayoutLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "tests/render/RenderFixture.h"

namespace {

using rendertest::near;

class WidgetRender : public rendertest::RenderTest {
protected:
    // How many pixels of a design rectangle are close to `color`.
    static int pixelsLike(const engine::SurfacePtr& frame, const engine::Rect& box, SDL_Color color) {
        int count = 0;
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y) {
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
                if (near(at(frame, static_cast<float>(x), static_cast<float>(y)), color, 40)) {
                    ++count;
                }
            }
        }
        return count;
    }
};

// A green panel with a white text in it, a half-full bar and a list whose second item is clipped.
constexpr const char* kLayout = R"({
  "format": "sixfold-layout", "version": 1,
  "root": { "type": "Node", "name": "Root", "size": [640, 1136], "children": [
    { "type": "Panel", "name": "Card", "position": [100, 100], "size": [300, 120], "backgroundColor": [30, 160, 90],
      "children": [ { "type": "Text", "name": "Title", "text": "HELLO", "fontSize": 48, "textColor": [255, 255, 255],
                      "position": [150, 60] } ] },
    { "type": "ProgressBar", "name": "Bar", "image": "white.png", "percent": 50, "position": [100, 400],
      "color": [250, 200, 0] },
    { "type": "ListView", "name": "List", "position": [100, 600], "size": [200, 100], "children": [
      { "type": "Panel", "name": "A", "size": [200, 80], "backgroundColor": [0, 0, 255] },
      { "type": "Panel", "name": "B", "size": [200, 80], "backgroundColor": [255, 0, 0] } ] }
  ] }
})";

TEST_F(WidgetRender, APanelsBackgroundTextBarAndClippedListShowWhereTheyShould) {
    writeSolidPicture("white.png", 200, 40, SDL_Color{255, 255, 255, 255});
    const engine::LoadedLayout layout = engine::LayoutLoader::loadFromString(kLayout, "render.csb");
    ASSERT_TRUE(layout);
    scene->addChild(layout.root);
    const auto frame = renderFrame();

    // The panel's colour inside it and not outside; the text draws white glyphs over it.
    EXPECT_TRUE(near(at(frame, 105, 105), SDL_Color{30, 160, 90, 255}));
    EXPECT_TRUE(near(at(frame, 395, 215), SDL_Color{30, 160, 90, 255}));
    EXPECT_TRUE(near(at(frame, 95, 105), rendertest::kBackground));
    EXPECT_TRUE(near(at(frame, 405, 160), rendertest::kBackground));
    const auto* title = layout.root->findByPath<engine::ui::Text>("Card/Title");
    ASSERT_GT(title->getContentSize().width, 60.0f);
    const engine::Rect textBox = title->getWorldBoundingBox();
    EXPECT_GT(pixelsLike(frame, textBox, SDL_Color{255, 255, 255, 255}), 100);
    EXPECT_EQ(pixelsLike(frame, engine::Rect{100, 100, 300, 20}, SDL_Color{255, 255, 255, 255}), 0)
        << "no glyphs below the text";

    // The bar (200 x 40, tinted) is drawn over its left half only.
    EXPECT_TRUE(near(at(frame, 105, 420), SDL_Color{250, 200, 0, 255}));
    EXPECT_TRUE(near(at(frame, 195, 420), SDL_Color{250, 200, 0, 255}));
    EXPECT_TRUE(near(at(frame, 205, 420), rendertest::kBackground));

    // The list shows A (top 80 points) and 20 points of B; the rest of B is clipped away.
    EXPECT_TRUE(near(at(frame, 150, 660), SDL_Color{0, 0, 255, 255}));
    EXPECT_TRUE(near(at(frame, 150, 610), SDL_Color{255, 0, 0, 255}));
    EXPECT_TRUE(near(at(frame, 150, 590), rendertest::kBackground));
}

TEST_F(WidgetRender, ANineSliceImageKeepsItsCornersAndStretchesItsMiddle) {
    // 30 x 30: a 10-point red rim around a blue middle.
    writePicture("framed.png", 30, 30, [](int x, int y) {
        const bool rim = x < 10 || x >= 20 || y < 10 || y >= 20;
        return rim ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    auto image = engine::ui::ImageView::create("framed.png");
    image->setScale9Enabled(true);
    image->setCapInsets(engine::ui::CapInsets{10, 10, 10, 10});
    image->setContentSize(engine::Size{200, 100});
    image->setAnchorPoint(engine::Vec2{});
    image->setPosition(100, 100);
    scene->addChild(image);
    const auto frame = renderFrame();
    EXPECT_TRUE(near(at(frame, 105, 150), SDL_Color{255, 0, 0, 255}, 10)) << "left rim stays 10 wide";
    EXPECT_TRUE(near(at(frame, 150, 150), SDL_Color{0, 0, 255, 255}, 10));
    EXPECT_TRUE(near(at(frame, 250, 150), SDL_Color{0, 0, 255, 255}, 10));
    EXPECT_TRUE(near(at(frame, 295, 150), SDL_Color{255, 0, 0, 255}, 10));
    EXPECT_TRUE(near(at(frame, 200, 195), SDL_Color{255, 0, 0, 255}, 10)) << "top rim";
}

} // namespace
