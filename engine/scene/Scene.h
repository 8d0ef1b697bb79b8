#pragma once

#include "engine/scene/Node.h"

#include <memory>

namespace engine {

// The root of what is on the screen. Its content size is the director's visible size.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();

    bool init() override;

    // A scene that plays a transition (a cross-fade, say) between the running scene and the next
    // one says so here. Director::replaceScene(transition) then hands the outgoing scene over
    // instead of exiting it, and enters the transition. The transition enters its incoming scene,
    // draws both as it likes, and when done exits and cleans up the outgoing scene and calls
    // Director::finishTransition(incoming). Touches reach neither scene meanwhile.
    virtual bool isTransition() const { return false; }
    // Called with the outgoing scene (still running) when this scene is a transition.
    virtual void takeOverOutgoingScene(std::shared_ptr<Scene> outgoing);
};

} // namespace engine
