#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/screens/about/AboutLayout.h"

#include <memory>
#include <string>

namespace engine {
class KeyEvent;
class Timeline;
namespace ui {
enum class TouchEventType;
} // namespace ui
} // namespace engine

// The about screen over the main menu: four characters idle and say their line while touched, and
// buttons lead to the maker's pages, the store page for rating and the official account (its name
// is copied and the messaging app opened).
class GameAboutUI : public BaseLayer {
public:
    static constexpr int kTagFollowA = 20;
    static constexpr int kTagFollowB = 21;
    static constexpr int kTagExit = 23;
    static constexpr int kTagRate = 24;
    static constexpr int kTagMore = 25;
    // An idle animation plays every 3 s while no character is held.
    static constexpr float kIdleSeconds = 3.0f;

    static std::shared_ptr<GameAboutUI> create();
    bool init() override;
    void update(float dt) override;

    // What tests read.
    float idleTime() const { return idleTime_; }
    bool isTalking() const { return talking_; }
    bool isFollowReady() const { return followReady_; }
    const std::shared_ptr<engine::Timeline>& timeline() const { return timeline_; }

private:
    bool loadLayout();
    void setUpTexts();
    void recolour();
    void bindButtons();
    void bindCharacters();
    void onFrameEvent(const std::string& name);
    void onButton(engine::Node* button);
    void onCharacterTouch(int character, engine::ui::TouchEventType type);
    void follow();
    void leave(bool fromExitButton);
    void onBack(engine::KeyEvent& event);

    float idleTime_ = 0.0f;
    bool talking_ = false;
    bool leaving_ = false;
    bool followReady_ = true;
    bool idling_ = false;
    // The leaving animation plays.
    bool closing_ = false;

    std::shared_ptr<engine::Timeline> timeline_;
    AboutLayout nodes_;
};
