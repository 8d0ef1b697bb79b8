/*
 * Pops a bubble up with a message as one sequence on the bubble itself: grow, fade, then a final
 * call that hides it and reports back. The background and the text may each be null; only the
 * bubble is required.
 */
#include "game/core/ui/FollowBubble.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/EffectActions.h"
#include "game/core/ui/ThemeColor.h"

namespace FollowBubble {

void show(engine::Node* bubble, engine::Node* background, engine::ui::Text* text, const std::string& message,
          std::function<void()> hidden) {
    if (bubble == nullptr) {
        return;
    }
    if (text != nullptr) {
        text->setString(message);
    }
    // Stopping first keeps an earlier pop's closing step from hiding the new message; that earlier
    // pop's `hidden` is then never called.
    bubble->stopAllActions();
    bubble->setOpacity(255);
    bubble->setVisible(true);
    bubble->setScale(0.8f);
    if (background != nullptr) {
        background->setColor(toColor3B(GameHerlper::getInstance()->getUserThemesColor()));
    }
    bubble->runAction(engine::Sequence::create(elasticGrow(kGrowSeconds),
                                               engine::FadeOut::create(kFadeSeconds),
                                               engine::CallFunc::create([bubble, hidden] {
                                                   // The fade ends at opacity 0, so full opacity is put
                                                   // back along with hiding.
                                                   bubble->setOpacity(255);
                                                   bubble->setVisible(false);
                                                   if (hidden) {
                                                       hidden();
                                                   }
                                               })));
}

} // namespace FollowBubble
