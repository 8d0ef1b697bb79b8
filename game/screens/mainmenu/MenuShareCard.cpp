/*
 * Fills a card layout with the player's best score, a score line and the character of the current
 * theme, then turns it into a picture and passes that picture on with a store link. The card
 * becomes a child of the menu before it is saved, and everything after the save happens in the
 * callback given to BaseUI::saveToFile. That callback first checks that the menu still exists,
 * then shares the file and schedules the card's removal.
 */
#include "game/screens/mainmenu/MenuShareCard.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/BaseUI.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/services/bridge/PackageUtil.h"
#include "game/services/bridge/__Share.h"

#include <cstdio>
#include <string>

namespace MenuShareCard {

std::string storeLink(bool chinese) {
    const std::string package = PackageUtil::packageName();
    // Both addresses end with the package name, so it is appended unchanged.
    return (chinese ? std::string("https://sj.qq.com/appdetail/")
                    : std::string("https://play.google.com/store/apps/details?id=")) +
           package;
}

void share(engine::Node* menu, std::function<void()> shared) {
    engine::debugLog("Share");
    engine::LoadedLayout card = engine::LayoutLoader::load(kLayout);
    // Without a layout nothing is saved or shared, but `shared` still runs, at once, so a caller
    // waiting for it can go on.
    if (!card) {
        if (shared) {
            shared();
        }
        return;
    }
    const RgbColor theme = GameHerlper::getInstance()->getUserThemesColor(0);
    const engine::Color3B themeColor{theme.r, theme.g, theme.b};
    if (auto* score = findLayoutNode<engine::ui::Text>(card.root.get(), "Panel_1/Text_Score")) {
        score->setString(std::to_string(UserData::getInstance()->getHighScore(1)));
        score->setColor(themeColor);
    }
    if (auto* words = findLayoutNode<engine::ui::Text>(card.root.get(), "Panel_1/Text_Words")) {
        // Adding 1 to the draw makes the score lines count from 1 instead of 0.
        words->setString(
            GameHerlper::getInstance()->getScoreDialogue(1 + static_cast<int>(engine::random().below(3))));
        words->setColor(themeColor);
        if (!TextMgr::getInstance()->isChinese()) {
            words->setFontSize(40.0f);
        }
    }
    if (auto* face = findLayoutNode<engine::Sprite>(card.root.get(), "Panel_1/bigFace")) {
        // Theme 3 gives "character_3.png". The longest int takes 11 characters, so a name needs at
        // most 26 bytes with its terminator.
        char frame[32];
        std::snprintf(frame, sizeof frame, "character_%d.png", UserData::getInstance()->getThemesColor());
        face->setSpriteFrame(frame);
    }
    // The size has to be set before relayout, which arranges the children within it.
    card.root->setContentSize(engine::Director::instance().getVisibleSize());
    engine::LayoutLoader::relayout(card.root.get());
    menu->addChild(card.root, 100);

    engine::Node* cardNode = card.root.get();
    // The save may finish after the menu is gone. The weak pointer detects this, and then neither
    // the share nor `shared` runs; the raw card pointer is used only once the menu is known to be
    // alive.
    std::weak_ptr<engine::Node> menuAlive = menu->shared_from_this();
    BaseUI::saveToFile(card.root, kFileName, [menuAlive, cardNode, shared](bool) {
        std::shared_ptr<engine::Node> alive = menuAlive.lock();
        if (alive == nullptr) {
            return;
        }
        const bool chinese = TextMgr::getInstance()->isChinese();
        __Share::wechatImage(TextMgr::VALUE("TID_APP_NAME"), TextMgr::VALUE("TID_SHARE_DESCRIBE"),
                             storeLink(chinese), kFileName);
        engine::Node* owner = alive.get();
        owner->scheduleOnce(
            [owner, cardNode, shared](float) {
                // The card leaves the menu before `shared` runs, so that function finds the menu
                // without it.
                owner->removeChild(cardNode);
                if (shared) {
                    shared();
                }
            },
            0.0f, "removeShareCard");
    });
}

} // namespace MenuShareCard
