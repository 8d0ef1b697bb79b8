/*
 * Fills a menu node with rising dots, as single sprites and as particle emitters, both using the
 * same four numbered pictures. Each function adds its nodes to the given menu once and keeps no
 * pointer to them, so the sprites' own actions and the emitters' settings do the rest. A picture
 * that fails to load is skipped and the others still appear.
 */
#include "game/screens/mainmenu/MenuAmbience.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kDotCount = 14;
constexpr float kDotScale = 0.7f;
constexpr float kDotSpeed = 50.0f; // px per second

// Even the longest int fits: 19 characters before it, 11 for the number, 4 after and the
// terminator make 35 of the 40.
std::string dotPicture(int k) {
    char name[40];
    std::snprintf(name, sizeof name, "ParticleEffect/dian%d.png", k);
    return name;
}

} // namespace

namespace MenuAmbience {

void addRisingDots(engine::Node* menu, int z) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const auto width = static_cast<uint32_t>(visible.width);
    const auto height = static_cast<uint32_t>(visible.height);
    engine::Random& random = engine::random();
    for (int i = 0; i < kDotCount; ++i) {
        auto dot = engine::Sprite::create(dotPicture(static_cast<int>(random.below(4)) + 1));
        if (dot == nullptr) {
            continue;
        }
        dot->setScale(kDotScale);
        const float x = 50.0f + static_cast<float>(random.below(width));
        // Starts run from 200 px below the bottom edge to 200 px under 80% of the height; for a
        // height of 1000, from -200 to about 599.
        const float y = static_cast<float>(random.below(height)) * 0.8f - 200.0f;
        dot->setPosition(x, y);
        const float top = visible.height + 20.0f;
        // Dividing the distance by the speed gives every dot the same pace: at height 1000, a
        // start at -200 takes 1220 / 50 = 24.4 s.
        dot->runAction(engine::Sequence::create(engine::MoveTo::create((top - y) / kDotSpeed, {x, top}),
                                                engine::RemoveSelf::create()));
        menu->addChild(dot, z);
    }
}

void addSnow(engine::Node* menu, int z) {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    constexpr int kSquare[4] = {33, 30, 27, 20};
    for (int k = 1; k <= 4; ++k) {
        auto snow = engine::ParticleEmitter::createSnow(dotPicture(k));
        if (snow == nullptr) {
            continue;
        }
        engine::ParticleSettings& settings = snow->settings();
        // Y grows upwards here, so positive gravity speeds the dots up the screen.
        settings.gravity = {0.0f, 9.8f};
        settings.speed = 10.0f;
        settings.speedVariance = 3.0f;
        settings.life = 50.0f;
        settings.lifeVariance = 2.0f;
        settings.startSize = 20.0f;
        settings.endSize = 20.0f;
        snow->setTotalParticles(10);
        // The side matches picture k, which counts from 1, hence k - 1.
        snow->setTextureRect(0, 0, kSquare[k - 1], kSquare[k - 1]);
        snow->setAutoRemoveOnFinish(true);
        snow->setRandomSeed(engine::random().next());
        snow->setPosition(visible.width / 2, 0.0f);
        menu->addChild(snow, z);
    }
}

} // namespace MenuAmbience
