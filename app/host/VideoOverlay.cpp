/*
 * Lays a countdown over the visible area and takes the touches until it is gone. A scheduled tick
 * and a touch released on the skip button both end in close(), which stops the schedule, posts the
 * callback to the main thread queue and takes the node out of its parent.
 */
#include "app/host/VideoOverlay.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kFont = "Yuanti.ttf";

std::string countdownText(float left) {
    // Rounds up, so 4.2 seconds left reads 5 and the last fraction still reads 1; tick() closes
    // before a 0 could be shown.
    return formatText(TextMgr::VALUE("TID_VIDEO_PLAYING"), {FormatArg(static_cast<int>(std::ceil(left)))});
}

} // namespace

std::shared_ptr<VideoOverlay> VideoOverlay::create(std::function<void()> closed) {
    auto overlay = std::make_shared<VideoOverlay>();
    overlay->closed_ = std::move(closed);
    return overlay->init() ? overlay : nullptr;
}

bool VideoOverlay::init() {
    engine::Director& director = engine::Director::instance();
    const engine::Size visible = director.getVisibleSize();
    setContentSize(visible);
    setName("VideoOverlay");
    addChild(engine::ColorLayer::create({20, 20, 28, 235}, visible.width, visible.height));

    // Both sides come from the width, which keeps the panel at 16:9: a visible width of 640 gives
    // 512 by 288, with 64 free on either side.
    auto screen = engine::ColorLayer::create({58, 60, 78, 255}, visible.width * 0.8f, visible.width * 0.45f);
    screen->setPosition(visible.width * 0.1f, visible.height * 0.55f);
    addChild(screen);
    if (auto play = engine::Sprite::createWithSpriteFrameName("icon_play.png")) {
        // Panel centre: its bottom edge plus half of its height of 0.45 widths.
        play->setPosition(visible.width / 2, visible.height * 0.55f + visible.width * 0.225f);
        play->setScale(1.6f);
        addChild(play);
    }
    countdown_ = engine::Label::createWithTTF(countdownText(left_), kFont, 34);
    countdown_->setPosition(visible.width / 2, visible.height * 0.48f);
    addChild(countdown_);

    auto skipButton = engine::ColorLayer::create({240, 240, 240, 255}, 200, 72);
    skipButton->setName("Skip");
    skipButton->setPosition(visible.width / 2 - 100, visible.height * 0.33f);
    auto skipLabel = engine::Label::createWithTTF(TextMgr::VALUE("TID_VIDEO_SKIP"), kFont, 32);
    skipLabel->setTextColor({40, 40, 52, 255});
    skipLabel->setPosition(100, 36);
    skipButton->addChild(skipLabel);
    addChild(skipButton);

    // Modal: every touch is ours; one released on the skip button ends the video.
    auto modal = engine::TouchListener::create();
    modal->setSwallowTouches(true);
    modal->setHitTestEnabled(false);
    modal->onTouchBegan = [](const engine::Touch&) {
        return true;
    };
    // A plain pointer is enough, as the button lives on as a child of this overlay.
    engine::Node* skipNode = skipButton.get();
    modal->onTouchEnded = [this, skipNode](const engine::Touch& touch) {
        // Just the release point counts, so a touch that began elsewhere and slid onto the button
        // also skips.
        if (skipNode->hitTest(touch.location)) {
            skip();
        }
    };
    director.touches().addListener(modal, this);
    schedule([this](float dt) { tick(dt); }, "countdown");
    return true;
}

void VideoOverlay::tick(float dt) {
    left_ -= dt;
    if (left_ <= 0.0f) {
        close();
        return;
    }
    countdown_->setString(countdownText(left_));
}

void VideoOverlay::skip() {
    close();
}

void VideoOverlay::close() {
    // Keeps a skip and an expiring countdown from reporting the same video twice.
    if (done_) {
        return;
    }
    done_ = true;
    unschedule("countdown");
    // Reported from the next frame, so the screen that asked never hears back inside its own call.
    if (closed_) {
        engine::Director::instance().mainThreadQueue().post(std::move(closed_));
    }
    // Comes last because the parent may hold the final reference, after which no member may be
    // touched.
    removeFromParent();
}
