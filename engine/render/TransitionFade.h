#pragma once

#include "engine/scene/Scene.h"

#include <memory>

namespace engine {

// Replaces the running scene through a colour: the old scene fades out to the colour in the first
// half of the duration, the new one fades in from it in the second. Hand it to
// Director::replaceScene in place of the new scene. Touches reach neither scene meanwhile.
class TransitionFade : public Scene {
public:
    static std::shared_ptr<TransitionFade> create(float duration, std::shared_ptr<Scene> incoming,
                                                  Color3B color = Color3B::kBlack);

    bool isTransition() const override { return true; }
    void takeOverOutgoingScene(std::shared_ptr<Scene> outgoing) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentWorld, const DrawState& inherited) override;

    Scene* incomingScene() const { return incoming_.get(); }
    Scene* outgoingScene() const { return outgoing_.get(); }

private:
    void finish();

    float duration_ = 0.5f;
    float elapsed_ = 0.0f;
    Color3B color_;
    std::shared_ptr<Scene> incoming_;
    std::shared_ptr<Scene> outgoing_;
    bool finished_ = false;
};

} // namespace engine
