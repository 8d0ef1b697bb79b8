/*
 * Builds one scene as a stack of horizontal bands, each added by its own function. Heights are
 * constants for a page 1136 tall with y growing upwards, while horizontal places follow the
 * visible width. The art is registered first, because sprites and the snow find their frames by
 * name. Movement comes from endlessly repeated actions and emitters attached to the nodes, so the
 * scene animates as the Director is stepped and needs no update code here.
 */
#include "tools/engine-gallery/GalleryScene.h"

#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/Tweens.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "tools/engine-gallery/GalleryArt.h"
#include "tools/engine-gallery/GalleryWidgets.h"

#include <string>

namespace gallery {

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Sprite;
using engine::Vec2;

constexpr Color4B kInk{60, 60, 70, 255};

// Anchored at the middle of its left side, so x is where the text starts, whatever its length.
std::shared_ptr<Label> heading(const std::string& text, float x, float y) {
    auto label = Label::createWithTTF(text, "Yuanti.ttf", 26.0f);
    label->setTextColor(kInk);
    label->setAnchorPoint(Vec2{0.0f, 0.5f});
    label->setPosition(x, y);
    return label;
}

void addTitle(engine::Scene& scene, float width) {
    auto band = engine::ColorLayer::create(Color4B{80, 150, 230, 255}, width, 150.0f);
    // 986 + 150 = 1136, so the band ends at the top of a page of the default height.
    band->setPosition(0.0f, 986.0f);
    scene.addChild(band);
    auto title = Label::createWithTTF("Sixfold engine gallery", "Yuanti.ttf", 44.0f);
    title->setPosition(width / 2.0f, 1085.0f);
    title->enableShadow(Color4B{0, 0, 0, 90}, engine::Size{2.0f, -2.0f});
    scene.addChild(title);
    auto chinese = Label::createWithTTF("六格合成 · 引擎画廊", "Yuanti.ttf", 34.0f);
    chinese->setPosition(width / 2.0f, 1025.0f);
    chinese->setTextColor(Color4B{255, 250, 210, 255});
    scene.addChild(chinese);
}

void addBlocks(engine::Scene& scene, float width) {
    scene.addChild(heading("Sprites from atlas frames · 精灵", 30.0f, 950.0f));
    // Five equal columns between margins of 30: at width 640 a step is 116 and the centres are 88,
    // 204, 320, 436 and 552.
    const float step = (width - 60.0f) / 5.0f;
    for (int i = 0; i < 5; ++i) {
        auto block = Sprite::createWithSpriteFrameName("block_" + std::to_string(i + 1) + ".png");
        block->setPosition(30.0f + step * (static_cast<float>(i) + 0.5f), 880.0f);
        auto value = Label::createWithTTF(std::to_string(i + 1), "Yuanti.ttf", 40.0f);
        // Half of the block's 85 pixels, its centre. As a child of the block the number scales and
        // turns along with it.
        value->setPosition(42.5f, 42.5f);
        block->addChild(value);
        scene.addChild(block);
        switch (i) {
        case 0: // pulses with an elastic ease
            // One round takes 1.7 s. The first starts at full size, so the elastic growth shows
            // from the second round on, when the block springs back from 0.6.
            block->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::EaseElasticOut::create(engine::ScaleTo::create(1.0, 1.0f)),
                engine::DelayTime::create(0.5), engine::ScaleTo::create(0.2, 0.6f))));
            break;
        case 1:
            // A full turn ends at the angle it began with, so the repeats join without a jump.
            block->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0, 360.0f)));
            break;
        case 3: // fades out and back, with its label (opacity cascades)
            block->setCascadeOpacityEnabled(true);
            block->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeTo::create(1.0, 60), engine::FadeTo::create(1.0, 255))));
            break;
        case 4:
            // Going back to white, the neutral tint, lets the next round start from the block's
            // own colours.
            block->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::TintTo::create(1.0, Color3B{120, 255, 160}),
                                         engine::TintTo::create(1.0, Color3B::kWhite))));
            break;
        // The third block has no action; it stands still and upright although its frame is stored
        // turned.
        default:
            break;
        }
    }

    // Tint, flips and a frame animation through every block.
    scene.addChild(heading("Tint, flip, scale, frame animation", 30.0f, 790.0f));
    const char* captions[] = {"tinted", "flip x", "flip y", "scaled", "animated"};
    for (int i = 0; i < 5; ++i) {
        // The whole row starts from the frame that is stored turned, so tint, flips and scales are
        // shown on top of the loader's turning back.
        auto sprite = Sprite::createWithSpriteFrameName("block_3.png");
        sprite->setPosition(30.0f + step * (static_cast<float>(i) + 0.5f), 720.0f);
        sprite->setScale(0.8f);
        if (i == 0) {
            sprite->setColor(Color3B{120, 200, 255});
        } else if (i == 1) {
            sprite->setFlippedX(true);
            sprite->setRotation(-20.0f);
        } else if (i == 2) {
            // The blocks are drawn lighter towards the top, so here the lighter part shows at the
            // bottom.
            sprite->setFlippedY(true);
        } else if (i == 3) {
            // Replaces the even 0.8 from above: the 85 pixel block becomes 93.5 wide and 42.5
            // high.
            sprite->setScaleX(1.1f);
            sprite->setScaleY(0.5f);
        } else {
            // The names must match registered frames. Five frames of 0.25 s make a round of 1.25
            // s.
            engine::Animation cycle;
            cycle.frameNames = {"block_1.png", "block_2.png", "block_3.png", "block_4.png", "block_5.png"};
            cycle.delayPerFrame = 0.25;
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(cycle)));
        }
        scene.addChild(sprite);
        auto caption = Label::createWithTTF(captions[i], "", 20.0f);
        caption->setTextColor(kInk);
        // The caption takes the sprite's x but belongs to the scene, so the sprite's scale and
        // rotation leave it alone.
        caption->setPosition(sprite->getPositionX(), 660.0f);
        scene.addChild(caption);
    }
}

void addTexts(engine::Scene& scene, float width) {
    scene.addChild(heading("Labels · 文字", 30.0f, 615.0f));
    // Each text wraps at half the width less 45. At width 640 that is 275, so the columns span
    // 30..305 and 335..610 with a gap of 30.
    auto english = Label::createWithTTF(
        "Tap an empty cell: the nearest equal blocks slide together and merge one level higher.",
        "Yuanti.ttf", 24.0f, engine::Size{width * 0.5f - 45.0f, 0.0f});
    english->setTextColor(kInk);
    // With the anchor at the top, the first line stays at 590 however many lines the wrapped text
    // takes.
    english->setAnchorPoint(Vec2{0.0f, 1.0f});
    english->setPosition(30.0f, 590.0f);
    scene.addChild(english);
    auto chinese =
        Label::createWithTTF("点击空格：最近的相同方块滑到一起，合成更高一级的方块。", "Yuanti.ttf", 24.0f,
                             engine::Size{width * 0.5f - 45.0f, 0.0f}, engine::TextHAlignment::Right);
    chinese->setTextColor(Color4B{200, 70, 60, 255});
    chinese->setAnchorPoint(Vec2{1.0f, 1.0f});
    chinese->setPosition(width - 30.0f, 590.0f);
    scene.addChild(chinese);
}

void addListAndCard(engine::Scene& scene, float width) {
    scene.addChild(heading("Clipped list · 列表", 30.0f, 405.0f));
    auto frame = engine::ColorLayer::create(Color4B{255, 255, 255, 255}, 260.0f, 200.0f);
    frame->setPosition(30.0f, 175.0f);
    scene.addChild(frame);
    // Same place and size as the white frame behind it. The clip stands still and its content
    // moves, so the window stays over the frame.
    auto clip = engine::ClippingNode::create(engine::Size{260.0f, 200.0f});
    clip->setPosition(30.0f, 175.0f);
    auto content = engine::Node::create();
    // Stripes stack upwards from the bottom, so the numbers count down: stripe 0 reads Row 12 and
    // stripe 11, at the top, Row 1.
    for (int row = 0; row < 12; ++row) {
        auto stripe = engine::ColorLayer::create(
            row % 2 == 0 ? Color4B{230, 236, 245, 255} : Color4B{250, 250, 252, 255}, 260.0f, 44.0f);
        stripe->setPosition(0.0f, 44.0f * static_cast<float>(row));
        auto text = Label::createWithTTF("Row " + std::to_string(12 - row) + " · 第" +
                                             std::to_string(12 - row) + "行",
                                         "Yuanti.ttf", 22.0f);
        text->setTextColor(kInk);
        text->setAnchorPoint(Vec2{0.0f, 0.5f});
        text->setPosition(16.0f, 22.0f);
        stripe->addChild(text);
        content->addChild(stripe);
    }
    // Twelve rows are 528 high and the window is 200, so at -328 the content's top meets the
    // window's top and Row 1 shows first. At 0 the last rows show, which makes these two the ends
    // of the scroll.
    content->setPosition(0.0f, 200.0f - 44.0f * 12.0f);
    // Scrolls up and down through the rows; only what is inside the frame shows.
    content->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveTo::create(3.0, Vec2{0.0f, 0.0f}),
                                 engine::MoveTo::create(3.0, Vec2{0.0f, 200.0f - 44.0f * 12.0f}))));
    clip->addChild(content);
    scene.addChild(clip);

    // Render-to-image: a small card drawn once into a picture, shown twice.
    scene.addChild(heading("Render to image · 截图", width * 0.5f + 5.0f, 405.0f));
    // The card is not added to the scene; it exists to be drawn once into the picture below. Its
    // back layer is 200 x 120 like that picture, so it fills it.
    auto card = engine::Node::create();
    auto cardBack = engine::ColorLayer::create(Color4B{80, 150, 230, 255}, 200.0f, 120.0f);
    card->addChild(cardBack);
    auto block = Sprite::createWithSpriteFrameName("block_5.png");
    block->setPosition(50.0f, 60.0f);
    block->setScale(0.8f);
    card->addChild(block);
    auto score = Label::createWithTTF("+1000", "Yuanti.ttf", 36.0f);
    score->setPosition(140.0f, 60.0f);
    card->addChild(score);
    // Without a render texture both pictures are left out and the rest of the scene is still
    // built.
    if (auto image = engine::RenderTexture::create(200, 120)) {
        image->drawNode(*card);
        image->setPosition(width * 0.5f + 20.0f, 240.0f);
        scene.addChild(image);
        // Shows the texture already drawn, so the card is not rendered a second time.
        auto copy = Sprite::createWithTexture(image->texture());
        copy->setPosition(width * 0.5f + 200.0f, 220.0f);
        copy->setScale(0.6f);
        copy->setRotation(12.0f);
        copy->setOpacity(200);
        scene.addChild(copy);
    }
}

void addSnow(engine::Scene& scene, float width) {
    engine::GraphicsContext& graphics = engine::GraphicsContext::current();
    // Two emitters at the same spot: larger blue flakes, then smaller red ones.
    for (int k = 1; k <= 2; ++k) {
        engine::ParticleSettings settings = engine::ParticleSettings::snow();
        // Rising faster than the menu's flakes, so a short run already shows them.
        settings.angle = 90.0f;
        settings.angleVariance = 10.0f;
        // Gravity points up, so flakes speed up as they rise: at the mean speed one climbs about
        // 70 * 3 + 4.9 * 9 = 254 points in 3 s, the default run before a shot.
        settings.gravity = Vec2{0.0f, 9.8f};
        settings.speed = 70.0f;
        settings.speedVariance = 25.0f;
        settings.totalParticles = 60;
        // At 12 a second the 60 particles are out after 5 s, while a flake lives between 10 and 14
        // s.
        settings.emissionRate = 12.0f;
        settings.life = 12.0f;
        settings.lifeVariance = 2.0f;
        settings.startSize = k == 1 ? 20.0f : 12.0f;
        settings.startSizeVariance = 4.0f;
        // Start and end size are equal, so flakes fade towards a pale white without shrinking.
        settings.endSize = settings.startSize;
        settings.startColor = k == 1 ? Color4B{80, 150, 230, 200} : Color4B{236, 94, 84, 200};
        settings.endColor = Color4B{255, 255, 255, 40};
        auto emitter =
            engine::ParticleEmitter::create(settings, graphics.spriteFrames().getSpriteFrame(kDotTexture));
        // A fixed seed makes runs with the same steps repeatable, and a different one for each
        // emitter keeps the two from following the same pattern.
        emitter->setRandomSeed(static_cast<uint32_t>(k));
        emitter->setPosition(width / 2.0f, 0.0f);
        scene.addChild(emitter, 50);
    }
}

} // namespace

std::shared_ptr<engine::Scene> createGalleryScene() {
    registerGalleryArt();
    auto scene = engine::Scene::create();
    // The Director must already know its frame size here, as all the bands are laid out from this
    // width.
    const float width = engine::Director::instance().getVisibleSize().width;
    scene->addChild(engine::ColorLayer::create(Color4B{241, 242, 237, 255}), -10);
    addTitle(*scene, width);
    addBlocks(*scene, width);
    addTexts(*scene, width);
    addListAndCard(*scene, width);
    addSnow(*scene, width);
    // The bottom band, where the snow rises behind the widgets.
    addWidgetShowcase(*scene, width);
    return scene;
}

} // namespace gallery
