/*
 * Plays a speech bubble's pop as a single sequence that grows it, fades it and then hides it. The
 * bubble is reset before the sequence starts, so a pop can begin at any moment of an earlier one.
 */
#include "game/core/ui/SpeechBubble.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/scene/Node.h"
#include "game/core/ui/EffectActions.h"

#include <utility>

namespace {

constexpr float kStartScale = 0.8f;
// Growth and fade run one after the other, so a full pop takes 1.5 + 1.5 = 3 s.
constexpr float kGrowSeconds = 1.5f;
constexpr float kFadeSeconds = 1.5f;

} // namespace

void popSpeechBubble(engine::Node& bubble, engine::Node* background, engine::Color3B colour,
                     std::function<void()> done) {
    // Drops the earlier sequence whole, so its `done` does not run.
    bubble.stopAllActions();
    bubble.setOpacity(255);
    bubble.setVisible(true);
    bubble.setScale(kStartScale);
    if (background != nullptr) {
        background->setColor(colour);
    }
    engine::Node* shown = &bubble;
    bubble.runAction(engine::Sequence::create(elasticGrow(kGrowSeconds),
                                              engine::FadeOut::create(kFadeSeconds),
                                              engine::CallFunc::create([shown, done = std::move(done)] {
                                                  // Opacity is 0 after the fade; it is restored as the
                                                  // bubble is hidden.
                                                  shown->setOpacity(255);
                                                  shown->setVisible(false);
                                                  if (done) {
                                                      done();
                                                  }
                                              })));
}
