/*
 * Builds the leaderboard layer behind a loading shade, shows it after a fixed delay and leaves it
 * again. init() loads the layout hidden, starts the spinner, fills in the bound nodes and creates
 * the list page, which stays hidden too. When the spinner's sequence ends, reveal() shows both and
 * removes the shade; it runs on time alone and does not wait for leaderboard data. The exit button
 * and the key handler both end in back(), which tells the rest of the game by an event.
 */
#include "game/screens/leaderboard/LBUI.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/KeyDispatcher.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/events/TouchListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/ImageViewToButton.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/LayoutLookup.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextMgr.h"
#include "game/screens/leaderboard/RankPage.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LBMgr.h"

namespace {

// Black at alpha 125 of 255, so roughly half of what lies below shows through.
constexpr engine::Color4B kLoadingShade{0, 0, 0, 125};
// Higher than kPageZ so that the shade covers the page as well as the layout.
constexpr int kLoadingZ = 100;
constexpr int kPageZ = 10;

} // namespace

std::shared_ptr<LBUI> LBUI::create() {
    return engine::createNode<LBUI>();
}

// Fails when the base layer, the layout or the page cannot be set up. A missing single node is
// tolerated: its step is skipped.
bool LBUI::init() {
    if (!BaseLayer::init()) {
        return false;
    }
    engine::Director& director = engine::Director::instance();
    // Nothing below the leaderboard takes a touch while it is shown.
    auto swallowAll = engine::TouchListener::create();
    swallowAll->setSwallowTouches(true);
    swallowAll->setHitTestEnabled(false);
    swallowAll->onTouchBegan = [](const engine::Touch&) {
        return true;
    };
    director.touches().addListener(swallowAll, this);
    director.keys().addReleasedHandler(
        [this](engine::KeyEvent& event) {
            // Stopped before leaving, so that a screen underneath with its own key handler does
            // not act on the same key press.
            event.stopPropagation();
            back(this);
        },
        this);

    engine::LoadedLayout layout = engine::LayoutLoader::load(RanklistLayout::kFile);
    if (!layout) {
        return false;
    }
    // A plain pointer: the loaded layout owns the node until addChild below hands it to this
    // layer.
    layout_ = layout.root.get();
    timeline_ = layout.timeline;
    // The root takes this layer's size first, because relayout places the children from it.
    layout_->setContentSize(getContentSize());
    engine::LayoutLoader::relayout(layout_);
    layout_->setVisible(false);
    addChild(layout.root);
    // Comes after layout_ is set, since reveal() uses that pointer without a check.
    addSpinner();

    nodes_ = bindLayout<RanklistLayout>(layout_);

    const GameHerlper* themes = GameHerlper::getInstance();
    const engine::Color3B theme = toColor3B(themes->getUserThemesColor());
    if (nodes_.band != nullptr) {
        nodes_.band->setBackgroundColor(theme);
    }
    if (nodes_.title != nullptr) {
        const std::vector<LBMgr::Leaderboard> boards = LBMgr::getInstance()->getLeaderboards();
        nodes_.title->setString(boards.empty() ? std::string() : boards.front().getName());
    }
    if (nodes_.ownRank != nullptr) {
        nodes_.ownRank->setString(TextMgr::VALUE("TID_KTPLAY_NO_RANK"));
    }
    if (auto button = ImageViewToButton::create(nodes_.exitButton, nodes_.exitIcon)) {
        button->addTouchEventListener([this](engine::Node* sender) { back(sender); });
        nodes_.exitButton->setColor(theme);
    }
    if (nodes_.exitShade != nullptr) {
        nodes_.exitShade->setColor(toColor3B(themes->getButtonColor()));
    }
    if (timeline_ != nullptr) {
        timeline_->play("Stand", true);
    }

    auto page = RankPage::create(nodes_.ownRank, this);
    if (page == nullptr) {
        return false;
    }
    page_ = page.get();
    const engine::Size visible = getContentSize();
    page_->setVisible(false);
    // Parked one full width to the right, outside the layer. With exactly one board it moves to x
    // = 0 and loads board 0; on a layer 640 wide that is from 640 to 0.
    page_->setPosition(visible.width, 0.0f);
    addChild(page, kPageZ);
    LBMgr* boards = LBMgr::getInstance();
    if (boards->getLeaderboards().size() == 1) {
        page_->setPosition(0.0f, 0.0f);
        page_->reload(0);
    }
    boards->retrieveAllGlobalLeaderboard();
    KTPlayMgr* community = KTPlayMgr::getInstance();
    if (!community->isLoggedInKTPlay()) {
        community->loginKTPlay();
    }
    return true;
}

void LBUI::addSpinner() {
    const engine::Size visible = getContentSize();
    auto shade = engine::ColorLayer::create(kLoadingShade, visible.width, visible.height);
    shade->setTag(kLoadingTag);
    auto reveal = engine::CallFunc::create([this] { this->reveal(); });
    if (auto spinner = engine::Sprite::create(kLoadingPicture)) {
        spinner->setPosition(visible.width / 2, visible.height / 2);
        // One turn of 1.0 s and a pause of 0.2 s put reveal() at 1.2 s, the same delay the branch
        // without a picture uses. Reveal stands last because it removes the shade that carries
        // this action.
        spinner->runAction(engine::Sequence::create(engine::RotateBy::create(1.0, 360.0f),
                                                    engine::DelayTime::create(0.2), reveal));
        shade->addChild(spinner);
    } else {
        shade->runAction(engine::Sequence::create(engine::DelayTime::create(1.2), reveal));
    }
    addChild(shade, kLoadingZ);
}

void LBUI::reveal() {
    if (page_ != nullptr) {
        page_->setVisible(true);
    }
    // Finds the shade by the tag set in addSpinner(); the spinner, being its child, goes with it.
    removeChildByTag(kLoadingTag);
    layout_->setVisible(true);
}

void LBUI::back(engine::Node*) {
    engine::CustomEventDispatcher& events = engine::Director::instance().customEvents();
    // Read only here, so the mode can be set after create(). In single-page mode the listener
    // takes the layer down, hence the return: nothing below may touch a layer that could already
    // be removed.
    if (singlePage_) {
        events.dispatch(ScreenEvents::kLeaderboardClosedOverGameOver);
        return;
    }
    events.dispatch(ScreenEvents::kBackToMenu);
    // Kept as the last statement, as leaving the parent may release the last reference to this
    // layer.
    removeFromParent();
}
