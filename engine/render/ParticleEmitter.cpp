/*
 * Simulates particles on the CPU and draws each as one textured quad. emitOne() turns the settings
 * into a particle with its own velocity and per-second rates of change, update() emits, moves and
 * removes particles, and draw() only reads them. Changed settings therefore reach only particles
 * born later, except for gravity, which every update applies to all living ones. All randomness
 * comes from random_ through spread(), so the order of those calls decides what a given seed
 * produces.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// The variance reaches to both sides of the emitter, so half the visible width covers the whole of
// it: a width of 640 gives 320 either way. Without a director the default variance stays.
ParticleSettings ParticleSettings::snow() {
    ParticleSettings settings;
    if (const Director* director = Director::current()) {
        settings.positionVariance.x = director->getVisibleSize().width * 0.5f;
    }
    return settings;
}

std::shared_ptr<ParticleEmitter> ParticleEmitter::create(const ParticleSettings& settings,
                                                         SpriteFramePtr frame) {
    auto emitter = createNode<ParticleEmitter>();
    emitter->settings_ = settings;
    emitter->frame_ = std::move(frame);
    // The count is raised to zero before the cast, because a negative one would become a huge
    // unsigned size.
    emitter->particles_.reserve(static_cast<std::size_t>(std::max(0, settings.totalParticles)));
    return emitter;
}

std::shared_ptr<ParticleEmitter> ParticleEmitter::createSnow(const std::string& textureFile) {
    TexturePtr texture = GraphicsContext::current().textures().addImage(textureFile);
    if (!texture) {
        return nullptr;
    }
    return create(ParticleSettings::snow(), SpriteFrame::wholeTexture(texture));
}

// Lowering the limit below the living count cuts the end of the vector, which holds the youngest
// particles: emitOne() appends and the removal in update() keeps the order.
void ParticleEmitter::setTotalParticles(int count) {
    settings_.totalParticles = std::max(0, count);
    if (static_cast<int>(particles_.size()) > settings_.totalParticles) {
        particles_.resize(static_cast<std::size_t>(settings_.totalParticles));
    }
}

void ParticleEmitter::setTexture(const TexturePtr& texture) {
    frame_ = SpriteFrame::wholeTexture(texture);
}

// The rectangle is measured on the whole texture and not inside the current frame, so repeated
// calls do not nest. Without a frame, or with an empty rectangle, the old frame stays.
void ParticleEmitter::setTextureRect(int x, int y, int width, int height) {
    if (frame_ && width > 0 && height > 0) {
        frame_ = SpriteFrame::region(frame_->texture, x, y, width, height);
    }
}

// Unlike stopSystem(), which lets living particles finish, this drops them at once. The random
// source is not seeded again, so a restarted system continues its sequence.
void ParticleEmitter::resetSystem() {
    particles_.clear();
    elapsed_ = 0.0f;
    emitCounter_ = 0.0f;
    emitting_ = true;
}

void ParticleEmitter::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Takes one random number even when the variance is zero, so changing a variance does not shift
// the numbers the later calls get. A value of 45 with variance 15 gives 30 to 60.
float ParticleEmitter::spread(float value, float variance) {
    // Uniform in [-1, 1].
    const float unit = static_cast<float>(random_.next()) / 4294967295.0f * 2.0f - 1.0f;
    return value + variance * unit;
}

void ParticleEmitter::emitOne() {
    const ParticleSettings& s = settings_;
    Particle particle{};
    particle.timeLeft = std::max(0.0f, spread(s.life, s.lifeVariance));
    // A braced list is evaluated from left to right, so x takes its random number before y with
    // any compiler; plain function arguments would not promise that.
    particle.position = Vec2{spread(0.0f, s.positionVariance.x), spread(0.0f, s.positionVariance.y)};
    const float radians = spread(s.angle, s.angleVariance) * std::numbers::pi_v<float> / 180.0f;
    const float speed = spread(s.speed, s.speedVariance);
    particle.velocity = Vec2{std::cos(radians) * speed, std::sin(radians) * speed};
    particle.radialAccel = spread(s.radialAccel, s.radialAccelVariance);
    particle.tangentialAccel = spread(s.tangentialAccel, s.tangentialAccelVariance);
    particle.size = std::max(0.0f, spread(s.startSize, s.startSizeVariance));
    const float endSize =
        s.endSize < 0.0f ? particle.size : std::max(0.0f, spread(s.endSize, s.endSizeVariance));
    // The rates below divide by the life; the floor of a millisecond keeps them finite for a
    // particle born with no time left.
    const float life = std::max(particle.timeLeft, 1e-3f);
    particle.sizeDelta = (endSize - particle.size) / life;
    const uint8_t start[4] = {s.startColor.r, s.startColor.g, s.startColor.b, s.startColor.a};
    const uint8_t startVar[4] = {s.startColorVariance.r, s.startColorVariance.g, s.startColorVariance.b,
                                 s.startColorVariance.a};
    const uint8_t end[4] = {s.endColor.r, s.endColor.g, s.endColor.b, s.endColor.a};
    const uint8_t endVar[4] = {s.endColorVariance.r, s.endColorVariance.g, s.endColorVariance.b,
                               s.endColorVariance.a};
    // Colours are kept as floats because a step can be far below one: alpha going from 255 to 0
    // over 45 seconds loses about 5.7 a second, under 0.1 a frame at 60 frames a second, which a
    // byte would round away.
    for (int i = 0; i < 4; ++i) {
        const float from = std::clamp(spread(start[i], startVar[i]), 0.0f, 255.0f);
        const float to = std::clamp(spread(end[i], endVar[i]), 0.0f, 255.0f);
        particle.color[i] = from;
        particle.colorDelta[i] = (to - from) / life;
    }
    particles_.push_back(particle);
}

void ParticleEmitter::update(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    if (emitting_ && settings_.emissionRate > 0.0f) {
        // At 15.56 particles a second the interval is about 0.064 s. An update of 0.2 s then emits
        // three particles and carries about 0.007 s over, so the rate does not depend on the frame
        // rate.
        const float interval = 1.0f / settings_.emissionRate;
        emitCounter_ += dt;
        while (emitCounter_ > interval && static_cast<int>(particles_.size()) < settings_.totalParticles) {
            emitOne();
            emitCounter_ -= interval;
        }
        // A full system does not save up births for later.
        emitCounter_ = std::min(emitCounter_, interval);
        elapsed_ += dt;
        // Tested after the births, so the update that reaches the duration still emits; a duration
        // of zero emits during one update.
        if (settings_.duration >= 0.0f && elapsed_ >= settings_.duration) {
            emitting_ = false;
        }
    }
    for (Particle& particle : particles_) {
        particle.timeLeft -= dt;
        const float distance = particle.position.length();
        // A particle exactly on the emitter has no direction away from it; the zero vector avoids
        // dividing by zero and leaves gravity alone to act.
        const Vec2 radial = distance > 0.0f ? particle.position / distance : Vec2{};
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 acceleration =
            radial * particle.radialAccel + tangential * particle.tangentialAccel + settings_.gravity;
        particle.velocity += acceleration * dt;
        particle.position += particle.velocity * dt;
        particle.size = std::max(0.0f, particle.size + particle.sizeDelta * dt);
        for (int i = 0; i < 4; ++i) {
            particle.color[i] = std::clamp(particle.color[i] + particle.colorDelta[i] * dt, 0.0f, 255.0f);
        }
    }
    std::erase_if(particles_, [](const Particle& particle) { return particle.timeLeft <= 0.0f; });
    if (!emitting_ && particles_.empty() && autoRemove_ && getParent() != nullptr) {
        // Kept as the last step, since leaving the parent may release the last reference to this
        // emitter; no member may be touched after it.
        removeFromParent();
    }
}

void ParticleEmitter::draw(Renderer& renderer, const Transform& world, const DrawState& state) {
    if (!frame_ || !frame_->texture || particles_.empty()) {
        return;
    }
    const FrameQuad unit = frameQuad(*frame_, false, false);
    const float frameWidth = std::max(1.0f, frame_->sourceWidth);
    const float frameHeight = std::max(1.0f, frame_->sourceHeight);
    const Vec2 origin = getAnchorPointInPoints();
    for (const Particle& particle : particles_) {
        // The frame scaled so that its larger side is the particle's size, centred on the particle.
        const float scale = particle.size / std::max(frameWidth, frameHeight);
        const Vec2 centre = origin + particle.position;
        Renderer::Quad corners;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 local{centre.x + (unit.corners[i].x - frameWidth * 0.5f) * scale,
                             centre.y + (unit.corners[i].y - frameHeight * 0.5f) * scale};
            const Vec2 point = world.apply(local);
            corners[i] = SDL_FPoint{point.x, point.y};
        }
        // Both factors lie within 0 to 255, so the rounded result fits a byte. The node's tint
        // scales the colour channels, while its opacity scales alpha.
        const auto channel = [](float value, uint8_t tint) {
            return static_cast<uint8_t>(std::lround(value * static_cast<float>(tint) / 255.0f));
        };
        renderer.drawQuad(
            frame_->texture.get(), corners, unit.uv,
            SDL_Color{channel(particle.color[0], state.color.r), channel(particle.color[1], state.color.g),
                      channel(particle.color[2], state.color.b), channel(particle.color[3], state.opacity)});
    }
}

} // namespace engine
