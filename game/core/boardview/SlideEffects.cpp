/*
 * Builds the two sprites drawn for a sliding block from a ready SlideGeometry: a chain of trail
 * pieces that grows, and a band that shrinks and then removes itself. Their actions are started
 * here, but attaching the sprites to the board is left to the caller, who must be ready for a null
 * result.
 */
#include "game/core/boardview/SlideEffects.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"

#include <cstdint>

std::shared_ptr<engine::Sprite> createSlideTrail(const SlideGeometry& slide, engine::Color3B color,
                                                 float slideSeconds) {
    auto trail = engine::Sprite::create("res/tuowei.png");
    if (!trail) {
        return nullptr;
    }
    trail->setAnchorPoint({1.0f, 0.0f});
    trail->setScaleY(0.1f);
    trail->setOpacity(175);
    trail->setColor(color);
    trail->setPosition(slide.trailPosition);
    trail->setRotation(slide.trailRotation);
    engine::Node* holder = trail.get();
    // Each piece hangs on the one before it, so scaling the first stretches the whole chain. A
    // picture that fails to load here just ends the chain early.
    for (uint8_t opacity : {uint8_t{125}, uint8_t{75}}) {
        auto piece = engine::Sprite::create("res/tuowei.png");
        if (!piece) {
            break;
        }
        piece->setPosition(32, 21);
        piece->setOpacity(opacity);
        piece->setColor(color);
        engine::Node* next = piece.get();
        holder->addChild(piece);
        holder = next;
    }
    trail->runAction(engine::ScaleTo::create(slideSeconds, 1.0f));
    return trail;
}

std::shared_ptr<engine::Sprite> createSlideBand(const SlideGeometry& slide, engine::Color3B color) {
    auto band = engine::Sprite::create("res/touchAnima/elasticity.png");
    if (!band) {
        return nullptr;
    }
    band->setColor(color);
    band->setAnchorPoint(slide.bandAnchor);
    band->setPosition(slide.bandPosition);
    band->setRotation(slide.bandRotation);
    band->setScaleY(slide.bandScaleY);
    // Scaling works about the anchor, so the far end is drawn back towards the tapped cell. The
    // removal has to come last in the sequence, or the shrinking would not be seen.
    band->runAction(engine::Sequence::create(engine::ScaleTo::create(slide.bandShrinkSeconds, 1.0f, 0.1f),
                                             engine::RemoveSelf::create()));
    return band;
}
