/*
 * Creates scenes sized to the director's visible area.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    const Director* director = Director::current();
    // Without a current director the design size serves instead, so init() still succeeds.
    setContentSize(director != nullptr ? director->getVisibleSize()
                                       : Size{Director::kDesignWidth, Director::kDesignHeight});
    return true;
}

// Does nothing by default; subclasses may override it.
void Scene::takeOverOutgoingScene(std::shared_ptr<Scene>) {}

} // namespace engine
