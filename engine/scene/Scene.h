#pragma once

#include "engine/scene/Node.h"

#include <memory>

namespace engine {

// The root of what is on the screen. Its content size is the director's visible size.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();

    bool init() override;

    // A scene that plays a transition between the running scene and the next one says so here.
    // Director::replaceScene then leaves the outgoing scene running and hands it over; the
    // transition exits it when done and calls Director::finishTransition with the incoming scene.
    virtual bool isTransition() const { return false; }
    // Called instead of exiting the outgoing scene when this scene is a transition.
    virtual void takeOverOutgoingScene(std::shared_ptr<Scene> outgoing);
};

} // namespace engine
