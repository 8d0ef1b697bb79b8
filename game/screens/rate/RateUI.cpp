/*
 * Decides whether the rate prompt is due and, if so, moves to the promotion screen and restarts
 * the wait.
 */
#include "game/screens/rate/RateUI.h"

#include "engine/core/Clock.h"
#include "engine/core/Services.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "game/core/navigation/Navigator.h"
#include "game/progress/SettingsKeys.h"
#include "game/services/bridge/PackageUtil.h"

bool RateUI::show(engine::Node*, engine::Node*, int) {
    const std::string version = PackageUtil::version();
    const double now = engine::clock().wallSeconds();
    // A new version turns the prompt back on and starts the wait from now, so this same call goes
    // on to find 0 seconds elapsed and returns false.
    if (GameSettings::read(GameSettings::kRateVersion) != version) {
        GameSettings::write(GameSettings::kRateVersion, version);
        GameSettings::write(GameSettings::kRateEnable, true);
        GameSettings::write(GameSettings::kRateLastRateTime, now);
        engine::settings().flush();
    }
    if (!GameSettings::read(GameSettings::kRateEnable)) {
        return false;
    }
    const auto elapsed = static_cast<long long>(now) -
                         static_cast<long long>(GameSettings::read(GameSettings::kRateLastRateTime));
    // Exactly 259200 seconds is still too soon; 259201 is enough. A clock set back gives a
    // negative value, which also waits.
    if (elapsed <= kRateIntervalSeconds) {
        return false;
    }
    Navigator::instance().toPromotion();
    GameSettings::write(GameSettings::kRateLastRateTime, now);
    engine::settings().flush();
    return true;
}
