#pragma once

#include "game/core/ui/BaseLayer.h"
#include "game/screens/lives/LivesLayout.h"

#include <memory>
#include <string>

class ImageViewToButton;

namespace engine {
class KeyEvent;
class Timeline;
} // namespace engine

// The lives screen over the main menu: the heart fills like a gauge with the lives' share of the
// cap, the lives text, the countdown to the next life, and a video for one more life. It closes
// with its own animation and tells the menu with ScreenEvents::kBackToMenu.
class GameHpUI : public BaseLayer {
public:
    static constexpr int kTagVideo = 10;
    static constexpr int kTagClose = 13;
    // The "+1" label's name, for tests and the headless run.
    static constexpr const char* kPlusOneName = "plusOne";

    static std::shared_ptr<GameHpUI> create();
    bool init() override;
    void update(float dt) override;

    // What tests read.
    float gaugePercent() const { return gaugePercent_; }
    bool isAnimating() const { return animating_; }
    bool isVideoButtonEnabled() const { return videoButtonEnabled_; }

private:
    bool loadLayout();
    void fill();
    void recolour();
    void bindButtons();
    void listen();

    void onFrameEvent(const std::string& name);
    void drainStep();
    void fillStep();
    void fillEnded();
    void showGauge(float percent);
    void showLivesText();
    void onButton(engine::Node* button);
    void watchVideo();
    void showNoVideo();
    void onVideoClosed();
    void showPlusOne();
    void close();
    void onBack(engine::KeyEvent& event);

    float gaugePercent_ = 100.0f;
    float targetPercent_ = 0.0f;
    bool animating_ = false;
    bool videoButtonEnabled_ = true;
    bool videoCompleted_ = false;
    bool closing_ = false;
    int newLives_ = 0;
    std::string livesFormat_;

    std::shared_ptr<engine::Timeline> timeline_;
    LivesLayout nodes_;
    ImageViewToButton* closeButton_ = nullptr;
};
