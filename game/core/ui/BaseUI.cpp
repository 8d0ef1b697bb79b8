/*
 * Builds a score card, renders it to a picture file and passes that picture to the share service.
 * shareScoreCard puts the card on the screen and gives it to saveToFile, which covers the running
 * scene with a busy layer and renders after a short delay. The result comes back through a
 * callback, which shares the picture and lets a timer of the screen take the card away. What the
 * later steps need travels in the lambdas' captures, so who owns what there decides what is still
 * alive when they run.
 */
#include "game/core/ui/BaseUI.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ShareCardLayout.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Share.h"

#include <cmath>

namespace {

constexpr int kOverlayZ = 100;
constexpr uint8_t kOverlayOpacity = 160;
constexpr const char* kSpinnerFrame = "loading_bar_00.png";
constexpr float kEnglishWordsFontSize = 40.0f;
constexpr int kScoreLines = 3;
// Store pages of this package, filled with the package name.
constexpr const char* kChineseMarketPage = "https://app.mi.com/details?id=%s";
constexpr const char* kPlayStorePage = "https://play.google.com/store/apps/details?id=%s";

bool renderCard(engine::Node& card, const std::string& fileName) {
    const engine::Size size = card.getContentSize();
    // Rounded to the nearest whole pixel: a height of 1136.5 gives 1137, where a plain cast would
    // give 1136.
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    auto image = engine::RenderTexture::create(width, height);
    if (!image) {
        engine::errorLog("share card: cannot render a %d x %d picture", width, height);
        return false;
    }
    // The anchor is moved to the corner just for the drawing and then put back, because the same
    // card may still be showing on the screen.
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
    // Swallowing, no hit test and a began handler that returns true belong together: they make the
    // layer take touches wherever they land.
    swallowAll->setSwallowTouches(true);
    swallowAll->setHitTestEnabled(false);
    swallowAll->onTouchBegan = [](const engine::Touch&) {
        return true;
    };
    engine::Director::instance().touches().addListener(swallowAll, layer.get());

    // Without the spinner's frame the layer goes up bare and still blocks touches.
    if (auto spinner = engine::Sprite::createWithSpriteFrameName(kSpinnerFrame)) {
        const engine::Size visible = engine::Director::instance().getVisibleSize();
        spinner->setPosition(visible.width / 2.0f, visible.height / 2.0f);
        // A plain pointer, since the timer belongs to the sprite: a shared one captured there
        // would make the sprite keep itself alive.
        engine::Sprite* turning = spinner.get();
        spinner->schedule(
            [turning](float) { turning->setRotation(turning->getRotation() + BaseUI::kSpinnerStepDegrees); },
            BaseUI::kSpinnerStepSeconds, "spin");
        layer->addChild(spinner);
    }
    return layer;
}

} // namespace

// An empty done is allowed. With no card, or with no running scene, done is called before this
// returns; otherwise it is called later from the busy layer's timer, so callers must cope with
// both.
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
    // Plain for the same reason as the spinner's pointer: the timer sits on this layer, and the
    // scene owns it from addChild on.
    engine::ColorLayer* busy = layer.get();
    scene->addChild(layer, kOverlayZ);
    // The render holds up the main thread, so the delay gives the busy layer time to be drawn
    // first.
    busy->scheduleOnce(
        [busy, card, fileName, done](float) {
            // Held here: removing the layer drops this timer and what it captured.
            auto keptCard = card;
            auto whenDone = done;
            const std::string name = fileName;
            // From here on use the locals alone: the layer and this lambda's captures may be gone.
            busy->removeFromParent();
            const bool saved = renderCard(*keptCard, name);
            if (whenDone) {
                whenDone(saved);
            }
        },
        kOverlaySeconds, "saveCard");
}

std::shared_ptr<engine::Node> BaseUI::createShareCard(unsigned score) {
    engine::debugLog("Share");
    engine::LoadedLayout layout = engine::LayoutLoader::load(ShareCardLayout::kFile);
    // A layout that cannot be loaded gives null, which callers have to check.
    if (!layout) {
        return nullptr;
    }
    engine::Node* card = layout.root.get();
    const GameHerlper* themes = GameHerlper::getInstance();
    const RgbColor theme = themes->getUserThemesColor();
    const engine::Color4B ink{theme.r, theme.g, theme.b, 255};
    // A node may be missing from the layout, so each is tested on its own and the card is still
    // made without it.
    const auto nodes = bindLayout<ShareCardLayout>(card);
    if (engine::ui::Text* scoreText = nodes.score) {
        scoreText->setString(std::to_string(score));
        scoreText->setTextColor(ink);
    }
    if (engine::ui::Text* words = nodes.words) {
        const int line = 1 + static_cast<int>(engine::random().below(kScoreLines));
        // Chinese keeps the font size set in the layout.
        if (!TextMgr::getInstance()->isChinese()) {
            words->setFontSize(kEnglishWordsFontSize);
        }
        words->setString(themes->getScoreDialogue(line));
        words->setTextColor(ink);
    }
    if (engine::ui::ImageView* face = nodes.face) {
        // Named by the stored theme number, so theme 4 loads "character_4.png".
        face->loadTexture("character_" + std::to_string(UserData::getInstance()->getThemesColor()) + ".png");
    }
    // The size comes first because relayout arranges the card for it; renderCard later takes the
    // picture's size from it as well.
    card->setContentSize(engine::Director::instance().getVisibleSize());
    engine::LayoutLoader::relayout(card);
    return layout.root;
}

std::string BaseUI::shareLink() {
    const char* page = TextMgr::getInstance()->isChinese() ? kChineseMarketPage : kPlayStorePage;
    return formatText(page, {PackageUtil::packageName()});
}

// finished may be empty. It runs at once when no card could be made, and also after a failed save,
// so it does not mean that anything was shared. If the screen is gone by the time the save ends,
// it is not called.
void BaseUI::shareScoreCard(engine::Node& screen, unsigned score, std::function<void()> finished) {
    std::shared_ptr<engine::Node> card = createShareCard(score);
    if (!card) {
        if (finished) {
            finished();
        }
        return;
    }
    screen.addChild(card, kShareCardZ);
    // Weak, so a pending save does not keep a closed screen alive. The screen must already be
    // owned by a shared_ptr, or shared_from_this throws.
    std::weak_ptr<engine::Node> weakScreen = screen.shared_from_this();
    std::weak_ptr<engine::Node> shown = card;
    saveToFile(card, kShareFileName, [weakScreen, shown, finished](bool saved) {
        // A failed save skips the sharing, but the card is still removed below.
        if (saved) {
            __Share::wechatImage(TextMgr::VALUE("TID_APP_NAME"), TextMgr::VALUE("TID_SHARE_DESCRIBE"),
                                 shareLink(), kShareFileName);
        }
        const std::shared_ptr<engine::Node> owner = weakScreen.lock();
        if (!owner) {
            return;
        }
        // Even with no delay this waits for the screen's timer, so finished does not run inside
        // shareScoreCard when saveToFile answers at once.
        owner->scheduleOnce(
            [shown, finished](float) {
                // The card may have been destroyed in the meantime; finished is called either way.
                if (const auto stillShown = shown.lock()) {
                    stillShown->removeFromParent();
                }
                if (finished) {
                    finished();
                }
            },
            0.0f, "shareCardDone");
    });
}
