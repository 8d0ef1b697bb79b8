/*
 * Builds the rate prompt as a layer: a plain backdrop, drifting particles, then a question panel.
 * Either answer to the question hides that panel and brings up the offer panel, whose buttons open
 * a web address or go on to the menu. Both panels wire their buttons through setUpButton, so every
 * press arrives in onButton and is told apart by its tag. The panels' nodes are borrowed from
 * layouts that become children of this layer.
 */
#include "game/screens/rate/GamePromotionUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/Navigator.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/data/SoundMgr.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/SettingsKeys.h"
#include "game/screens/rate/RateOfferLayout.h"
#include "game/screens/rate/RateQuestionLayout.h"
#include "game/services/bridge/BridgeSettings.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Platform.h"

#include <cmath>
#include <string>

namespace {

constexpr int kGrainCount = 14;
constexpr float kGrainSpeed = 50.0f; // px per second
constexpr int kSnowEmitters = 4;
// Side in pixels of the square picture each emitter uses, in the order dian1 to dian4; one entry
// is needed per emitter.
constexpr int kSnowTextureSides[kSnowEmitters] = {33, 30, 27, 20};
constexpr float kEnglishButtonFontSize = 26.0f;

engine::Color3B color3(RgbColor c) {
    return {c.r, c.g, c.b};
}

// The cast gives null both for a missing node and for one that is not a text, so either is
// skipped.
void setTextColor(engine::Node* node, RgbColor c) {
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        text->setTextColor({c.r, c.g, c.b, 255});
    }
}

// The format text has a place for the game's name, which is itself looked up in the text table.
std::string titleText(const char* formatId) {
    return formatText(TextMgr::VALUE(formatId), {FormatArg(TextMgr::VALUE("TID_APP_NAME"))});
}

} // namespace

// The scene is returned even when the layer could not be made; it is then empty.
std::shared_ptr<engine::Scene> GamePromotionUI::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

std::shared_ptr<GamePromotionUI> GamePromotionUI::create() {
    auto layer = std::make_shared<GamePromotionUI>();
    return layer->init() ? layer : nullptr;
}

// Children are added from back to front: backdrop, particles, question. Without the question panel
// the player would have nothing to answer, so its failure fails the whole layer.
bool GamePromotionUI::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    SoundMgr::getInstance()->playMusic(GameHerlper::getInstance()->getThemesBgmName(), true);
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    addChild(engine::ColorLayer::create({241, 242, 237, 255}, visible.width, visible.height));
    addRisingGrains();
    addSnow();
    return addQuestionPanel();
}

// Scatters small dots that rise at one constant speed and remove themselves once past the top
// edge.
void GamePromotionUI::addRisingGrains() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    const auto width = static_cast<uint32_t>(visible.width);
    const auto height = static_cast<uint32_t>(visible.height);
    engine::Random& random = engine::random();
    for (int i = 0; i < kGrainCount; ++i) {
        const std::string picture = "ParticleEffect/dian" + std::to_string(random.next() % 4 + 1) + ".png";
        const auto x = static_cast<float>(random.next() % width + 50);
        // Starts range from 200 px below the screen to somewhat above its middle. With a height of
        // 1000, the random part 0 to 999 gives -200 to 599.
        const auto y =
            static_cast<float>(static_cast<int>(static_cast<float>(random.next() % height) * 0.8f - 200.0f));
        auto grain = engine::Sprite::create(picture);
        if (!grain) {
            continue;
        }
        grain->setPosition(x, y);
        grain->setScale(0.7f);
        // Dividing the distance by the speed keeps all grains equally fast wherever they start:
        // from y = -200 to a top of 1020 is 1220 px, so 24.4 seconds.
        const float top = visible.height + 20.0f;
        grain->runAction(engine::Sequence::create(engine::MoveTo::create((top - y) / kGrainSpeed, {x, top}),
                                                  engine::RemoveSelf::create()));
        addChild(grain);
    }
}

// Adds one emitter per dot picture at the middle of the bottom edge, on top of the engine's snow
// preset.
void GamePromotionUI::addSnow() {
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    for (int i = 0; i < kSnowEmitters; ++i) {
        auto snow =
            engine::ParticleEmitter::createSnow("ParticleEffect/dian" + std::to_string(i + 1) + ".png");
        if (!snow) {
            continue;
        }
        engine::ParticleSettings& settings = snow->settings();
        // The upward pull makes the snow preset drift towards the top instead of falling.
        settings.gravity = {0.0f, 9.8f};
        settings.speed = 10.0f;
        settings.speedVariance = 3.0f;
        // With the variance of 2, a particle lives 48 to 52 seconds, so ten per emitter are enough
        // for a sparse, slow drift.
        settings.life = 50.0f;
        settings.lifeVariance = 2.0f;
        settings.startSize = 20.0f;
        settings.endSize = 20.0f;
        snow->setTotalParticles(10);
        snow->setAutoRemoveOnFinish(true);
        snow->setTextureRect(0, 0, kSnowTextureSides[i], kSnowTextureSides[i]);
        snow->setPosition(visible.width * 0.5f, 0.0f);
        addChild(snow);
    }
}

// Tints the image in the theme colour and the shade in the button colour, sets the text, then
// makes the image pressable. Missing parts are skipped. The tag decides what onButton does, so it
// has to be one of the ButtonTag values.
void GamePromotionUI::setUpButton(engine::ui::ImageView* image, engine::Node* shade, engine::Node* face,
                                  const char* textId, int tag, bool onePress) {
    GameHerlper* theme = GameHerlper::getInstance();
    if (image != nullptr) {
        image->setColor(color3(theme->getUserThemesColor()));
    }
    if (shade != nullptr) {
        shade->setColor(color3(theme->getButtonColor()));
    }
    // A null textId leaves the face as the layout made it, which is how the exit icons pass
    // through here.
    if (auto* text = dynamic_cast<engine::ui::Text*>(face); text != nullptr && textId != nullptr) {
        if (!TextMgr::getInstance()->isChinese()) {
            text->setFontSize(kEnglishButtonFontSize);
        }
        text->setString(TextMgr::VALUE(textId));
    }
    auto button = ImageViewToButton::create(image, face);
    if (!button) {
        return;
    }
    button->setTag(tag);
    button->setButtonIsMayTouch(!onePress);
    button->addTouchEventListener([this](engine::Node* pressed) { onButton(pressed); });
}

// Loads, sizes and binds the first panel, and returns false when its layout cannot be loaded.
bool GamePromotionUI::addQuestionPanel() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(RateQuestionLayout::kFile);
    if (!layout) {
        return false;
    }
    const engine::Size visible = engine::Director::instance().getVisibleSize();
    engine::Node* root = layout.root.get();
    // The root takes the screen's size before the relayout, so the children are arranged for the
    // real screen and not for the size stored in the layout.
    root->setContentSize(visible);
    engine::LayoutLoader::relayout(root);
    const auto nodes = bindLayout<RateQuestionLayout>(root);
    // Kept after this method ends, because onButton hides the panel once the player has answered.
    questionBg_ = nodes.panel;
    if (questionBg_ != nullptr) {
        questionBg_->setLocalZOrder(10);
    }
    setTextColor(nodes.question, GameHerlper::getInstance()->getUserThemesColor());
    if (nodes.gift != nullptr) {
        nodes.gift->setColor(color3(GameHerlper::getInstance()->getUserThemesColor()));
    }
    if (nodes.question != nullptr) {
        nodes.question->setString(titleText("TID_RATE_ARE_YOU_HAPPY"));
    }
    setUpButton(nodes.happyButton, nodes.happyShade, nodes.happyLabel, "TID_RATE_HAPPY", kHappy);
    setUpButton(nodes.unhappyButton, nodes.unhappyShade, nodes.unhappyLabel, "TID_RATE_UNHAPPY", kUnhappy);
    setUpButton(nodes.exitButton, nodes.exitShade, nodes.exitIcon, nullptr, kExit, true);

    // With the anchor and position both at the centre, the panel springs from 0.6 to full size
    // around the middle of the screen and not from a corner.
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(visible.width / 2, visible.height / 2);
    root->setScale(0.6f);
    root->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(1.5, 1.0f)));
    addChild(layout.root);
    if (layout.timeline) {
        layout.timeline->play("in", true);
    }
    return true;
}

// Does for the offer what addQuestionPanel does for the question, but without the spring.
void GamePromotionUI::addRatePanel() {
    engine::LoadedLayout layout = engine::LayoutLoader::load(RateOfferLayout::kFile);
    if (!layout) {
        return;
    }
    engine::Node* root = layout.root.get();
    root->setContentSize(engine::Director::instance().getVisibleSize());
    engine::LayoutLoader::relayout(root);
    const auto nodes = bindLayout<RateOfferLayout>(root);
    setTextColor(nodes.title, GameHerlper::getInstance()->getUserThemesColor());
    if (nodes.star != nullptr) {
        nodes.star->setColor(color3(GameHerlper::getInstance()->getButtonColor()));
    }
    if (nodes.title != nullptr) {
        nodes.title->setString(titleText("TID_RATE_RATE_TITLE"));
    }
    setUpButton(nodes.rateButton, nodes.rateShade, nodes.rateLabel, "TID_RATE_RATE", kRate);
    setUpButton(nodes.otherGamesButton, nodes.otherGamesShade, nodes.otherGamesLabel, "TID_RATE_CHG_PLAY",
                kOtherGames);
    setUpButton(nodes.noThanksButton, nodes.noThanksShade, nodes.noThanksLabel, "TID_RATE_NO_THANKS",
                kNoThanks);
    setUpButton(nodes.exitButton, nodes.exitShade, nodes.exitIcon, nullptr, kExit);
    // The question's root is still a child of the layer with only its panel hidden, so the offer
    // is placed above it.
    addChild(layout.root, 10);
    if (layout.timeline) {
        layout.timeline->play("in", true);
    }
    // Set only once the panel is really up; a failed load leaves the answers able to try again.
    ratePanelShown_ = true;
}

// Handles the buttons of both panels. Opening a link leaves the prompt on screen; only the exit
// and no-thanks buttons move on to the menu.
void GamePromotionUI::onButton(engine::Node* button) {
    switch (button->getTag()) {
    case kHappy:
    case kUnhappy:
        // Both answers lead to the same offer, and a second press must not stack another copy on
        // the first.
        if (ratePanelShown_) {
            return;
        }
        if (questionBg_ != nullptr) {
            questionBg_->setVisible(false);
        }
        addRatePanel();
        break;
    case kRate:
        __Platform::openUrl(formatText(kStoreLink, {FormatArg(PackageUtil::packageName())}));
        // Stops RateUI::show from prompting again until the version changes. The flush follows at
        // once, since the player is being sent out of the game.
        GameSettings::write(GameSettings::kRateEnable, false);
        engine::settings().flush();
        break;
    case kOtherGames:
        __Platform::openUrl(TextMgr::getInstance()->isChinese() ? bridge_settings::kMakerGamesUrl
                                                                : bridge_settings::kMakerDeveloperUrl);
        break;
    case kExit:
    case kNoThanks:
        Navigator::instance().toMenu();
        break;
    default:
        break;
    }
}
