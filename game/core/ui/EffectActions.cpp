/*
 * Builds new actions for screens to run; neither function starts anything itself.
 */
#include "game/core/ui/EffectActions.h"

#include "engine/actions/Animation.h"
#include "engine/actions/Easing.h"
#include "engine/actions/Tweens.h"
#include "engine/scene/Director.h"

engine::ActionPtr frameAnimation(const std::string& name) {
    if (const engine::Animation* animation = engine::Director::instance().animations().getAnimation(name)) {
        return engine::Animate::create(*animation);
    }
    return engine::DelayTime::create(0.0);
}

engine::ActionPtr elasticGrow(float seconds, float scale) {
    // ScaleTo aims at an absolute scale: a node at 0.8 given 1 ends at 1.
    return engine::EaseElasticOut::create(engine::ScaleTo::create(seconds, scale));
}
