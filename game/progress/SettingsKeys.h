#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/platform/SettingsStore.h"

#include <string>
#include <string_view>

// A key of the settings store with its type and the default every reading site uses.
template <typename Value> struct SettingKey {
    const char* name;
    Value defaultValue;
};

// Every key the game keeps in the settings store, named once. Values are read with their default
// and written through the functions below; writes reach the file at flush().
namespace GameSettings {

// Music and sound effects switches; the main menu's sound button sets both.
inline constexpr SettingKey<bool> kIsMusicOn{"IS_MUSIC_ON", true};
inline constexpr SettingKey<bool> kIsSoundOn{"IS_SOUND_ON", true};
inline constexpr SettingKey<bool> kIsVibrationOn{"IS_VIBRATION_ON", true};
// True until the first game starts (the tutorial is shown instead of that game).
inline constexpr SettingKey<bool> kIsOneGame{"IS_ONEGAME", true};
// Set while the player is away following the official account.
inline constexpr SettingKey<bool> kIsFollowing{"IS_FOLLOWING", false};
// When the follow link was opened, Unix seconds; read with followingTime(), whose default is now.
inline constexpr const char* kFollowingTime = "FOLLOWING_TIME";
// The rate prompt: the app version it was last armed for, whether it may show, when it last showed.
inline constexpr SettingKey<std::string_view> kRateVersion{"KEY_RATE_VERSION", ""};
inline constexpr SettingKey<bool> kRateEnable{"KEY_RATE_ENABLE", false};
inline constexpr SettingKey<double> kRateLastRateTime{"KEY_RATE_LAST_RATE_TIME", 0.0};
// The player's last known rank on a leaderboard, under this prefix followed by the leaderboard id;
// read with lastMyRank(), whose default is the rank cached for that leaderboard.
inline constexpr const char* kLastMyRankPrefix = "KEY_LAST_MY_RANK";
// Index of the next community notice to show.
inline constexpr SettingKey<int> kKtInterstitialIdx{"KEY_KT_INTERSTITIAL_IDX", 0};

inline bool read(const SettingKey<bool>& key) {
    return engine::settings().getBool(key.name, key.defaultValue);
}
inline int read(const SettingKey<int>& key) {
    return engine::settings().getInt(key.name, key.defaultValue);
}
inline double read(const SettingKey<double>& key) {
    return engine::settings().getDouble(key.name, key.defaultValue);
}
inline std::string read(const SettingKey<std::string_view>& key) {
    return engine::settings().getString(key.name, std::string(key.defaultValue));
}

inline void write(const SettingKey<bool>& key, bool value) {
    engine::settings().setBool(key.name, value);
}
inline void write(const SettingKey<int>& key, int value) {
    engine::settings().setInt(key.name, value);
}
inline void write(const SettingKey<double>& key, double value) {
    engine::settings().setDouble(key.name, value);
}
inline void write(const SettingKey<std::string_view>& key, const std::string& value) {
    engine::settings().setString(key.name, value);
}

inline double followingTime() {
    return engine::settings().getDouble(kFollowingTime, engine::clock().wallSeconds());
}
inline void setFollowingTime(double seconds) {
    engine::settings().setDouble(kFollowingTime, seconds);
}

inline std::string lastMyRankKey(std::string_view leaderboardId) {
    return std::string(kLastMyRankPrefix).append(leaderboardId);
}
inline int lastMyRank(std::string_view leaderboardId, int cachedRank) {
    return engine::settings().getInt(lastMyRankKey(leaderboardId), cachedRank);
}
inline void setLastMyRank(std::string_view leaderboardId, int rank) {
    engine::settings().setInt(lastMyRankKey(leaderboardId), rank);
}

// Saves the store (engine::SettingsStore::flush).
inline void flush() {
    engine::settings().flush();
}

} // namespace GameSettings
