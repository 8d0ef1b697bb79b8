#pragma once

#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"

// "res/scene/Achievement.csb", the achievements screen's layout (root "Achievement").
struct AchievementLayout {
    static constexpr const char* kFile = "res/scene/Achievement.csb";
    static constexpr const char* kTitle = "Panel/Panel_1/Text_Achivement";
    // The speech bubble that tells what a claim paid.
    static constexpr const char* kBubble = "Panel/follow";
    static constexpr const char* kBubbleBackground = "Panel/follow/Follow_Bg";
    static constexpr const char* kBubbleText = "Panel/follow/Text";
    // The exit button: top (theme colour), shade (button colour) and icon.
    static constexpr const char* kExitButton = "Panel/Button_Exit/Button_Exit_2";
    static constexpr const char* kExitShade = "Panel/Button_Exit/Button_Exit_1";
    static constexpr const char* kExitIcon = "Panel/Button_Exit/Button_Exit_Icon";
    static constexpr const char* kList = "Panel/listView";
    // The item every chain's item is cloned from (AchievementItemLayout).
    static constexpr const char* kItemTemplate = "Panel/Panel_ex";

    engine::ui::Text* title = nullptr;
    engine::Node* bubble = nullptr;
    engine::Node* bubbleBackground = nullptr;
    engine::ui::Text* bubbleText = nullptr;
    engine::ui::ImageView* exitButton = nullptr;
    engine::Node* exitShade = nullptr;
    engine::Node* exitIcon = nullptr;
    engine::ui::ListView* list = nullptr;
    engine::ui::Widget* itemTemplate = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(title, kTitle);
        role(bubble, kBubble);
        role(bubbleBackground, kBubbleBackground);
        role(bubbleText, kBubbleText);
        role(exitButton, kExitButton);
        role(exitShade, kExitShade);
        role(exitIcon, kExitIcon);
        role(list, kList);
        role(itemTemplate, kItemTemplate);
    }
};

// One chain's item, a clone of AchievementLayout::kItemTemplate; paths from the item.
struct AchievementItemLayout {
    // The card: grey while the goal is missed, the theme colour once reached or finished.
    static constexpr const char* kBackground = "Image_16";
    static constexpr const char* kKindIcon = "Pic_Number";
    // The chain's progress drawn over the kind's icon, and the progress toward the level's goal.
    static constexpr const char* kChainBar = "LoadingBar_1";
    static constexpr const char* kGoalBar = "LoadingBar_3";
    static constexpr const char* kGoalTrack = "Bar_Track";
    static constexpr const char* kName = "Text_Name";
    static constexpr const char* kCondition = "Text_Condition";
    // The reward badge: its icon and number.
    static constexpr const char* kReward = "hpBg";
    static constexpr const char* kRewardIcon = "hpBg/Pic_hp";
    static constexpr const char* kRewardNumber = "hpBg/Hp_Number";
    static constexpr const char* kClaimButton = "But_Get";
    static constexpr const char* kClaimText = "But_Get/Text_43";
    static constexpr const char* kDecoration = "Image_5";

    engine::ui::ImageView* background = nullptr;
    engine::ui::ImageView* kindIcon = nullptr;
    engine::ui::ProgressBar* chainBar = nullptr;
    engine::ui::ProgressBar* goalBar = nullptr;
    engine::Node* goalTrack = nullptr;
    engine::ui::Text* name = nullptr;
    engine::ui::Text* condition = nullptr;
    engine::Node* reward = nullptr;
    engine::ui::ImageView* rewardIcon = nullptr;
    engine::ui::Text* rewardNumber = nullptr;
    engine::ui::ImageView* claimButton = nullptr;
    engine::ui::Text* claimText = nullptr;
    engine::Node* decoration = nullptr;

    template <typename Role> void roles(Role&& role) {
        role(background, kBackground);
        role(kindIcon, kKindIcon);
        role(chainBar, kChainBar);
        role(goalBar, kGoalBar);
        role(goalTrack, kGoalTrack);
        role(name, kName);
        role(condition, kCondition);
        role(reward, kReward);
        role(rewardIcon, kRewardIcon);
        role(rewardNumber, kRewardNumber);
        role(claimButton, kClaimButton);
        role(claimText, kClaimText);
        role(decoration, kDecoration);
    }
};
