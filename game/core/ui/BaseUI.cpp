#include "game/core/ui/BaseUI.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace {

constexpr int kOverlayZ = 100;
constexpr uint8_t kOverlayOpacity = 160;
constexpr const char* kSpinnerFrame = "loading_bar_00.png";

bool renderCard(engine::Node& card, const std::string& fileName) {
    const engine::Size size = card.getContentSize();
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    auto image = engine::RenderTexture::create(width, height);
    if (!image) {
        engine::debugLog("share card: cannot render a %d x %d picture", width, height);
        return false;
    }
    const engine::Vec2 anchor = card.getAnchorPoint();
    card.setAnchorPoint(engine::Vec2{0.0f, 0.0f});
    image->drawNode(card);
    card.setAnchorPoint(anchor);
    return image->saveToFile((engine::files().writablePath() / fileName).string());
}

// The dark layer that keeps the player's hands off the screen while the card is made.
std::shared_ptr<engine::ColorLayer> createBusyLayer() {
    auto layer = engine::ColorLayer::create(engine::Color4B{0, 0, 0, kOverlayOpacity});
    auto swallowAll = engine::TouchListener::create();
    swallowAll->setSwallowTouches(true);
    swallowAll->setHitTestEnabled(false);
    swallowAll->onTouchBegan = [](const engine::Touch&) {
        return true;
    };
    engine::Director::instance().touches().addListener(swallowAll, layer.get());

    if (auto spinner = engine::Sprite::createWithSpriteFrameName(kSpinnerFrame)) {
        const engine::Size visible = engine::Director::instance().getVisibleSize();
        spinner->setPosition(visible.width / 2.0f, visible.height / 2.0f);
        engine::Sprite* turning = spinner.get();
        spinner->schedule(
            [turning](float) { turning->setRotation(turning->getRotation() + BaseUI::kSpinnerStepDegrees); },
            BaseUI::kSpinnerStepSeconds, "spin");
        layer->addChild(spinner);
    }
    return layer;
}

} // namespace

void BaseUI::saveToFile(std::shared_ptr<engine::Node> card, const std::string& fileName, SaveDone done) {
    if (!card) {
        if (done) {
            done(false);
        }
        return;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr) {
        const bool saved = renderCard(*card, fileName);
        if (done) {
            done(saved);
        }
        return;
    }
    auto layer = createBusyLayer();
    engine::ColorLayer* busy = layer.get();
    scene->addChild(layer, kOverlayZ);
    busy->scheduleOnce(
        [busy, card, fileName, done](float) {
            // Held here: removing the layer drops this timer and what it captured.
            auto keptCard = card;
            auto whenDone = done;
            const std::string name = fileName;
            busy->removeFromParent();
            const bool saved = renderCard(*keptCard, name);
            if (whenDone) {
                whenDone(saved);
            }
        },
        kOverlaySeconds, "saveCard");
}
