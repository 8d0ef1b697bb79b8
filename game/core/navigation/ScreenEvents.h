#pragma once

// Every name the game posts or hears on the engine's two buses, declared here and nowhere else.
// A screen refers to a name by its constant; a misspelt constant does not compile, where a misspelt
// string would silently cut the link. The texts stay as they are: the host's entry points and the
// leaderboard layer post some of them, and saved traces and logs show them.
//
// tests/screens/navigation/ScreenEventsTest.cpp checks that each name is spelt only here and that
// every name a screen hears is posted somewhere.

// Screen events: one screen tells the others, through the custom-event dispatcher (no data).
namespace ScreenEvents {

// A child screen of the main menu closed with no theme change (lives, about, achievements, the
// help-mode tutorial, the leaderboard): the menu plays "MainIn" and reads the lives again.
inline constexpr const char* kBackToMenu = "back_start_event";
// A child screen of the main menu closed after a theme change (themes, achievements): the menu
// plays "MainIn" and takes the new theme.
inline constexpr const char* kBackToMenuAfterThemeChange = "themes_back_start_event";
// The themes screen opened from the pause screen is leaving: the pause screen recolours.
inline constexpr const char* kThemesClosedOverPause = "replace_Themes_pause_event";
// The leaderboard opened from the game-over screen closed: the game-over screen shows itself again.
inline constexpr const char* kLeaderboardClosedOverGameOver = "back_Over_event";

// The pause screen resumes the paused game, or starts a new one (the life is already paid).
inline constexpr const char* kPauseResumed = "back_game_event";
inline constexpr const char* kPauseReplayed = "back_init_event";
// The theme changed under an overlay (pause, game over): the game screen below recolours.
inline constexpr const char* kThemeChangedUnderOverlay = "change_themes_int_pause_event";

// The new-theme box applied a new theme: every open screen recolours.
inline constexpr const char* kThemeChanged = "change_themes_event";
// The look-ads box was confirmed: the game screen plays a video for a life.
inline constexpr const char* kVideoLifeAccepted = "lookads_msgbox_event";
// The messaging app could not be opened from the follow box: the main menu says so.
inline constexpr const char* kMessagingAppFailed = "open_wechat_failure_event";

// The unlock popup paid an achievement's reward: its text changes, and lives were added.
inline constexpr const char* kAchievementRewardTaken = "change_text_event";
inline constexpr const char* kAchievementLivesReceived = "receive_Hp_event";

} // namespace ScreenEvents

// Notifications: posted through the notification centre, mostly by the host and the services.
namespace Notifications {

// A rewarded video finished ("completed" first, then "close"; a skipped video posts only "close").
inline constexpr const char* kVideoCompleted = "NOTIFICATION_VIDEO_COMPLETED";
inline constexpr const char* kVideoClosed = "NOTIFICATION_VIDEO_CLOSE";
// An interstitial of one of the three ad networks closed.
inline constexpr const char* kAdClosed = "NOTIFICATION_AD_CLOSED";
// The host shared the score card.
inline constexpr const char* kShareSucceeded = "NOTIFICATION_SHARE_SUCCESSFUL";
// A texture preload finished.
inline constexpr const char* kTexturesPreloaded = "NOTIFICATION_RES_ASYNC_OVER";
// The app went to the background.
inline constexpr const char* kEnteredBackground = "NOTIFICATION_DIDENTER_BACKGROUND";

// The community layer's answers.
inline constexpr const char* kScoreReported = "NOTIFICATION_REPORT_SCORE_CALLBACK";
inline constexpr const char* kGlobalLeaderboardRetrieved = "NOTIFICATION_RETRIEVE_GLOBAL_LB_CALLBACK";
inline constexpr const char* kMyRankRetrieved = "NOTIFICATION_RETRIEVE_MY_RANK_CALLBACK";
inline constexpr const char* kBehindMeRetrieved = "NOTIFICATION_RETRIEVE_BEHIND_ME_RANK_CALLBACK";
inline constexpr const char* kCommunityHasNews = "NOTIFICATION_KT_HAS_NEW_CALLBACK";
inline constexpr const char* kCommunityViewClosed = "NOTIFICATION_KT_VIEW_DID_DISAPPEAR_CALLBACK";

} // namespace Notifications
