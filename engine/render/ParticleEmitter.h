#pragma once

#include "engine/core/Random.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

#include <memory>
#include <vector>

namespace engine {

// How an emitter's particles are born and live, in the gravity model: each particle starts at the
// emitter's position plus a random offset, flies off at an angle and speed, is pulled by gravity,
// and grows and changes colour linearly from its start to its end values over its life. Every
// "variance" widens its value to value +/- variance, uniformly.
struct ParticleSettings {
    float duration = -1.0f; // seconds of emitting; negative: for ever
    int totalParticles = 700;
    float emissionRate = 700.0f / 45.0f; // particles per second
    Vec2 positionVariance{320.0f, 0.0f};
    Vec2 gravity{0.0f, -1.0f};
    float speed = 5.0f, speedVariance = 1.0f;
    float angle = -90.0f, angleVariance = 5.0f; // degrees, counter-clockwise from +x
    float radialAccel = 0.0f, radialAccelVariance = 1.0f;
    float tangentialAccel = 0.0f, tangentialAccelVariance = 1.0f;
    float life = 45.0f, lifeVariance = 15.0f;
    float startSize = 10.0f, startSizeVariance = 5.0f;
    float endSize = -1.0f, endSizeVariance = 0.0f; // negative end size: keep the start size
    Color4B startColor{255, 255, 255, 255};
    Color4B startColorVariance{0, 0, 0, 0};
    Color4B endColor{255, 255, 255, 0};
    Color4B endColorVariance{0, 0, 0, 0};

    // The snow kind: slow flakes drifting down across the width of the screen, for ever.
    static ParticleSettings snow();
};

// A particle system drawn as one batch of quads of one texture (or one frame of it). It emits
// while running; when its duration is over and the last particle has died it stops, and with
// auto-remove it removes itself from its parent.
class ParticleEmitter : public Node {
public:
    static std::shared_ptr<ParticleEmitter> create(const ParticleSettings& settings, SpriteFramePtr frame);
    // The snow kind with a texture file; null when the picture cannot be loaded.
    static std::shared_ptr<ParticleEmitter> createSnow(const std::string& textureFile);

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void setTotalParticles(int count);
    void setTexture(const TexturePtr& texture);
    void setSpriteFrame(SpriteFramePtr frame) { frame_ = std::move(frame); }
    // Shows only this rectangle of the texture (pixels from its top left) on every particle.
    void setTextureRect(int x, int y, int width, int height);
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    // Seeds the emitter's own random source, so a test or a screenshot sees the same particles.
    void setRandomSeed(uint32_t seed) { random_ = SeededRandom(seed); }

    void stopSystem() { emitting_ = false; }
    void resetSystem();
    bool isActive() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& world, const DrawState& state) override;

private:
    struct Particle {
        Vec2 position; // relative to the emitter's anchor point
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        float size, sizeDelta;
        float color[4], colorDelta[4];
        float timeLeft;
    };

    float spread(float value, float variance); // value +/- variance
    void emitOne();

    ParticleSettings settings_;
    SpriteFramePtr frame_;
    std::vector<Particle> particles_;
    SeededRandom random_{0x5eed};
    float elapsed_ = 0.0f;
    float emitCounter_ = 0.0f;
    bool emitting_ = true;
    bool autoRemove_ = false;
};

} // namespace engine
