/*
 * Fills the community dialog and keeps it up to date. init() loads the layout through
 * DialogWindow, binds its nodes, sets the texts and buttons, and then asks for the leaderboards,
 * whose arrival redraws the best score and the rank. The save button and the field's submit event
 * both lead to saveName(), which lets CommunityService judge the name and shows the answer through
 * showMessage(). Nodes are tested for null before use, so a part the layout lacks is skipped.
 */
#include "game/screens/community/CommunityWindow.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Tweens.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/core/navigation/ScreenEvents.h"
#include "game/core/theme/GameHerlper.h"
#include "game/core/ui/LayoutBinding.h"
#include "game/core/ui/ThemeColor.h"
#include "game/data/TextFormat.h"
#include "game/data/TextMgr.h"
#include "game/progress/UserData.h"
#include "game/services/CommunityService.h"
#include "game/services/KTPlayMgr.h"
#include "game/services/LBMgr.h"

namespace {

constexpr const char* kFont = "Yuanti.ttf";
constexpr float kNameFontSize = 28.0f;
constexpr float kNoticeTitleSize = 26.0f;
constexpr float kNoticeTextSize = 22.0f;
constexpr float kNoticeGap = 4.0f;
constexpr engine::Color4B kInk{96, 92, 100, 255};

// Text colours carry an alpha value, which the theme's RGB colour lacks, so it is made opaque
// here.
engine::Color4B themeColour() {
    const engine::Color3B theme = toColor3B(GameHerlper::getInstance()->getUserThemesColor());
    return {theme.r, theme.g, theme.b, 255};
}

void setText(engine::ui::Text* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

// One notice of the list: its title in the theme colour over its text.
std::shared_ptr<engine::ui::Panel> noticeItem(const LocalServiceConfig::Notice& notice, float width) {
    auto title = engine::ui::Text::create(notice.title, kFont, kNoticeTitleSize);
    title->setTextColor(themeColour());
    // Fixes the width and leaves the height at 0. This has to come before the content size is read
    // below, since the item's height is built from the measured heights.
    title->setTextAreaSize({width, 0.0f});
    auto text = engine::ui::Text::create(notice.text, kFont, kNoticeTextSize);
    text->setTextColor(kInk);
    text->setTextAreaSize({width, 0.0f});
    const float titleHeight = title->getContentSize().height;
    const float textHeight = text->getContentSize().height;
    // With a title 30 high and a text 50 high the item is 30 + 4 + 50 = 84 high.
    auto item = engine::ui::Panel::create({width, titleHeight + kNoticeGap + textHeight});
    // The title hangs from the item's top edge by its upper left corner, and the text stands on
    // the bottom edge, which leaves the gap between them.
    title->setAnchorPoint({0.0f, 1.0f});
    title->setPosition(0.0f, item->getContentSize().height);
    text->setAnchorPoint({0.0f, 0.0f});
    item->addChild(title);
    item->addChild(text);
    return item;
}

} // namespace

std::shared_ptr<CommunityWindow> CommunityWindow::create(Closed closed) {
    return engine::createNode<CommunityWindow>(std::move(closed));
}

bool CommunityWindow::init() {
    // The dialog is loaded only after the base layer is up; if either fails, init() fails too.
    engine::Node* root = BaseLayer::init() ? loadDialog(CommunityLayout::kFile) : nullptr;
    if (root == nullptr) {
        return false;
    }
    // Kept as a member because the button, field and leaderboard callbacks use the nodes long
    // after init() has returned.
    nodes_ = bindLayout<CommunityLayout>(root);
    for (engine::ui::Text* themed : {nodes_.title, nodes_.noticesTitle}) {
        if (themed != nullptr) {
            themed->setTextColor(themeColour());
        }
    }
    setText(nodes_.title, TextMgr::VALUE("TID_COMMUNITY_TITLE"));
    setText(nodes_.nameLabel, TextMgr::VALUE("TID_COMMUNITY_NICKNAME"));
    setText(nodes_.noticesTitle, TextMgr::VALUE("TID_COMMUNITY_NOTICES"));
    setText(nodes_.saveLabel, TextMgr::VALUE("TID_COMMUNITY_SAVE"));
    if (nodes_.line != nullptr) {
        nodes_.line->setColor(toColor3B(GameHerlper::getInstance()->getUserThemesColor()));
    }
    addNameField();
    bindButton(nodes_.saveButton, nodes_.saveLabel, nodes_.saveShade, [this] { saveName(); });
    bindCloseButton(nodes_.closeButton, nodes_.closeIcon, nodes_.closeShade);
    showBestAndRank();
    listNotices();

    // The rank comes with the board's next top list.
    engine::Director::instance().notifications().addObserver(
        this, Notifications::kGlobalLeaderboardRetrieved,
        std::function<void()>([this] { showBestAndRank(); }));
    // Asked for after the observer is in place, so that even an immediate answer reaches
    // showBestAndRank().
    LBMgr::getInstance()->retrieveAllGlobalLeaderboard();
    return true;
}

void CommunityWindow::addNameField() {
    engine::ui::Panel* area = nodes_.nameArea;
    if (area == nullptr) {
        return;
    }
    auto field = engine::ui::TextField::create(area->getContentSize(), kFont, kNameFontSize);
    const std::string fieldPath = CommunityLayout::kNameField;
    // "Panel/imageBg/NameField/Field" gives "Field": rfind finds the last slash and the name
    // starts one character after it.
    field->setName(fieldPath.substr(fieldPath.rfind('/') + 1));
    field->setMaxLength(kLongestTypedName);
    field->setTextColor(kInk);
    field->setPlaceholder(TextMgr::VALUE("TID_COMMUNITY_NAME_HINT"));
    field->setString(CommunityService::instance().nickname());
    // Submitting saves just as the button does. Entering the field clears the message about the
    // previous attempt.
    field->setEventCallback([this](engine::ui::TextField&, engine::ui::TextField::Event event) {
        if (event == engine::ui::TextField::Event::Submitted) {
            saveName();
        } else if (event == engine::ui::TextField::Event::Attached) {
            showMessage("");
        }
    });
    // A plain pointer that owns nothing: the field lives as a child of the name area. It stays
    // null when there is no area, which saveName() checks.
    nameField_ = field.get();
    area->addChild(field);
}

void CommunityWindow::saveName() {
    if (nameField_ == nullptr) {
        return;
    }
    CommunityService& community = CommunityService::instance();
    // A refused name leaves by return, so the typed text stays in the field to be corrected and no
    // score is reported.
    switch (community.setNickname(nameField_->getString())) {
    case CommunityService::NicknameCheck::kEmpty:
        showMessage(TextMgr::VALUE("TID_COMMUNITY_NAME_EMPTY"));
        return;
    case CommunityService::NicknameCheck::kTooLong:
        showMessage(formatText(TextMgr::VALUE("TID_COMMUNITY_NAME_TOO_LONG"),
                               {static_cast<int>(CommunityService::kLongestNickname)}));
        return;
    case CommunityService::NicknameCheck::kFine:
        break;
    }
    // Shows the name as the service now holds it, which need not be letter for letter what was
    // typed.
    nameField_->setString(community.nickname());
    nameField_->detachWithIME();
    showMessage(TextMgr::VALUE("TID_COMMUNITY_NAME_SAVED"));
    // The board shows a name from the player's last report: reporting the best again renames the
    // entry and keeps the score.
    const int best = UserData::getInstance()->getHighScore(1);
    // Without a best score above 0 there is no result to send again.
    if (best > 0) {
        LBMgr::getInstance()->reportScore(best, LBMgr::kRankingList);
    }
}

void CommunityWindow::showMessage(const std::string& text) {
    if (nodes_.message == nullptr) {
        return;
    }
    nodes_.message->setString(text);
    nodes_.message->setTextColor(themeColour());
    // An empty text just clears the line. Any other text pops from 0.8 to full size, and a pop
    // still running is stopped first so that two do not pull at the scale together.
    if (!text.empty()) {
        nodes_.message->stopAllActions();
        nodes_.message->setScale(0.8f);
        nodes_.message->runAction(engine::ScaleTo::create(0.15, 1.0f));
    }
}

// Runs once from init() and again whenever the leaderboards arrive, so it replaces texts and adds
// nothing.
void CommunityWindow::showBestAndRank() {
    if (nodes_.best != nullptr) {
        nodes_.best->setString(
            formatText(TextMgr::VALUE("TID_COMMUNITY_BEST"), {UserData::getInstance()->getHighScore(1)}));
    }
    if (nodes_.rank == nullptr) {
        return;
    }
    const LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(LBMgr::kRankingList);
    // No board yet, or a rank of 0 or less, counts as unranked and shows the text for that.
    if (board != nullptr && board->own.rank > 0) {
        nodes_.rank->setString(
            formatText(TextMgr::VALUE("TID_COMMUNITY_RANK"), {static_cast<long long>(board->own.rank)}));
    } else {
        nodes_.rank->setString(TextMgr::VALUE("TID_KTPLAY_NO_RANK"));
    }
}

void CommunityWindow::listNotices() {
    engine::ui::ListView* list = nodes_.notices;
    if (list == nullptr) {
        return;
    }
    bool any = false;
    CommunityService& community = CommunityService::instance();
    for (const std::string& id : KTPlayMgr::getInstance()->interstitialIds()) {
        // An id for which the service has no notice is passed over, so ids alone do not count as
        // content.
        if (const auto notice = community.notice(id)) {
            list->pushBackCustomItem(noticeItem(*notice, list->getContentSize().width));
            any = true;
        }
    }
    if (nodes_.noNotices != nullptr) {
        nodes_.noNotices->setString(TextMgr::VALUE("TID_COMMUNITY_NO_NOTICES"));
        // The placeholder shows exactly when the loop above added no item.
        nodes_.noNotices->setVisible(!any);
    }
}
