/*
 * Sizes the layer to the visible area when it is initialised.
 */
#include "game/core/ui/BaseLayer.h"

#include "engine/scene/Director.h"

bool BaseLayer::init() {
    setContentSize(engine::Director::instance().getVisibleSize());
    return true;
}
