/*
 * Serves notices from a configuration, a local leaderboard store opened on another thread, recent
 * game records for online use, and the player's nickname and id. Static setters fill process-wide
 * hooks that supply the window, the notice box, the store opener and the way callbacks are posted.
 * With a server address the constructor also creates the online part and asks it for a
 * configuration, which is written to a file and loaded from there. Callbacks to the game go
 * through post, not straight from the caller.
 */
#include "game/services/CommunityService.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Services.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Director.h"
#include "game/data/GameSingletons.h"

#include <algorithm>
#include <cstdio>
#include <json/writer.h>

namespace {

struct Hooks {
    CommunityService::Poster poster;
    CommunityService::WindowPresenter window;
    CommunityService::NoticePresenter notice;
    CommunityService::StoreOpener storeOpener;
    std::string serverUrl;
};

Hooks& hooks() {
    static Hooks installed;
    return installed;
}

} // namespace

void CommunityService::setPoster(Poster poster) {
    hooks().poster = std::move(poster);
}
void CommunityService::setStoreOpener(StoreOpener opener) {
    hooks().storeOpener = std::move(opener);
}
void CommunityService::setWindowPresenter(WindowPresenter presenter) {
    hooks().window = std::move(presenter);
}
void CommunityService::setNoticePresenter(NoticePresenter presenter) {
    hooks().notice = std::move(presenter);
}

// The constructor reads this address, so setting it after instance() has created the service does
// not change that object.
void CommunityService::setServerUrl(std::string url) {
    hooks().serverUrl = std::move(url);
}

CommunityService& CommunityService::instance() {
    static std::unique_ptr<CommunityService> slot;
    return *GameSingletons::instance(
        slot, [] { return std::unique_ptr<CommunityService>(new CommunityService()); });
}

CommunityService::CommunityService() : config_(LocalServiceConfig::load()) {
    const std::string url =
        hooks().serverUrl.empty() ? engine::settings().getString(kServerUrlKey) : hooks().serverUrl;
    if (url.empty()) {
        return;
    }
    engine::infoLog("community: leaderboards from %s", url.c_str());
    online_ =
        std::make_unique<OnlineCommunity>(url, engine::files().writablePath(), nickname(),
                                          [this](std::function<void()> call) { post(std::move(call)); });
    online_->fetchConfig(nickname(), [this](const Json::Value& config) { configArrived(config); });
}

void CommunityService::configArrived(const Json::Value& config) {
    Json::StreamWriterBuilder styled;
    if (!engine::files().writeWritableFile(LocalServiceConfig::kFileName,
                                           Json::writeString(styled, config))) {
        engine::warningLog("community: cannot keep the online configuration for the next start");
    }
    // The new configuration takes effect through the file just written, so after a failed write
    // load() works without it.
    config_ = LocalServiceConfig::load();
    // requestNotice inserts into requested_ itself; the copy limits this pass to the ids asked for
    // before the configuration came.
    const std::set<std::string> asked = requested_;
    for (const std::string& id : asked) {
        requestNotice(id);
    }
}

void CommunityService::keepGameRecord(long long score, std::string record) {
    if (!online_) {
        return;
    }
    records_.emplace_back(score, std::move(record));
    while (records_.size() > kKeptRecords) {
        records_.pop_front();
    }
}

std::optional<std::string> CommunityService::takeGameRecord(long long score) {
    // Searches from the newest: with scores 50, 80, 50 kept, asking for 50 takes the last one and
    // leaves 50, 80.
    for (auto kept = records_.rbegin(); kept != records_.rend(); ++kept) {
        if (kept->first == score) {
            std::string record = std::move(kept->second);
            // The base() of a reverse iterator points one element further on, so stepping once
            // before calling it gives the forward iterator of the match.
            records_.erase(std::next(kept).base());
            return record;
        }
    }
    return std::nullopt;
}

void CommunityService::post(std::function<void()> call) const {
    if (hooks().poster) {
        hooks().poster(std::move(call));
    } else {
        engine::Director::instance().mainThreadQueue().post(std::move(call));
    }
}

bool CommunityService::openDue() const {
    // A database that could not be opened (locked, unwritable) is tried again later: the cause may
    // pass within the session.
    const double now = engine::clock().wallSeconds();
    // The last test covers a clock set back: with an attempt at 1000 and now at 900 the difference
    // is negative, and retries would otherwise wait until the clock caught up.
    return !store_ && !opening_.valid() &&
           (!lastOpenAttempt_ || now - *lastOpenAttempt_ >= kReopenSeconds || now < *lastOpenAttempt_);
}

void CommunityService::openStoreInBackground() {
    if (!online_ && openDue()) {
        startOpening();
    }
}

void CommunityService::startOpening() {
    lastOpenAttempt_ = engine::clock().wallSeconds();
    StoreOpener open = hooks().storeOpener ? hooks().storeOpener : LeaderboardStore::openMendingDamage;
    // launch::async runs the opener on its own thread instead of deferring it to get(). Callers
    // check openDue first, since replacing the future of a running task would block here.
    opening_ = std::async(std::launch::async, std::move(open), engine::files().writablePath() / kDatabase,
                          *lastOpenAttempt_);
}

LeaderboardStore* CommunityService::store() {
    if (openDue()) {
        startOpening();
    }
    if (opening_.valid()) {
        // get() waits for a running opening and leaves the future invalid. A null result keeps
        // store_ null, and openDue then permits another attempt after kReopenSeconds.
        store_ = opening_.get();
    }
    return store_.get();
}

bool CommunityService::storeSettled() {
    // Polls without waiting. It is also true before an opening has begun, when store() may still
    // start one and wait for it.
    return !opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::string CommunityService::nickname() const {
    return engine::settings().getString(kNicknameKey, kDefaultNickname);
}

std::string CommunityService::tidyNickname(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

CommunityService::NicknameCheck CommunityService::checkNickname(const std::string& name) {
    const std::string tidy = tidyNickname(name);
    if (tidy.empty()) {
        return NicknameCheck::kEmpty;
    }
    // Characters are counted by their first bytes, whatever their length in UTF-8.
    const auto characters = std::count_if(tidy.begin(), tidy.end(), [](char byte) {
        // Continuation bytes have the top bits 10 and are left out: "é" is the bytes C3 A9, of
        // which C3 alone counts.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    });
    return static_cast<size_t>(characters) > kLongestNickname ? NicknameCheck::kTooLong
                                                              : NicknameCheck::kFine;
}

CommunityService::NicknameCheck CommunityService::setNickname(const std::string& name) {
    const NicknameCheck check = checkNickname(name);
    if (check == NicknameCheck::kFine) {
        engine::settings().setString(kNicknameKey, tidyNickname(name));
        engine::settings().flush();
    }
    return check;
}

std::string CommunityService::playerId() {
    std::string id = engine::settings().getString(kPlayerIdKey);
    if (id.empty()) {
        char text[17];
        // Two values padded to eight hex digits make 16 characters; the 17th byte takes the
        // terminating zero.
        std::snprintf(text, sizeof text, "%08x%08x", engine::random().next(), engine::random().next());
        id = text;
        engine::settings().setString(kPlayerIdKey, id);
        engine::settings().flush();
    }
    return id;
}

void CommunityService::showWindow() {
    auto closed = [this] {
        // The callback is looked up at closing time, so one set while the window is open still
        // counts.
        if (viewDidDisappear_) {
            post(viewDidDisappear_);
        }
    };
    if (hooks().window) {
        hooks().window(closed);
    } else {
        engine::debugLog("community: the community window is not available here");
        closed();
    }
}

void CommunityService::setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback) {
    activityChanged_ = std::move(callback);
}

void CommunityService::setViewDidDisappearCallback(KTViewDidDisappearCallback callback) {
    viewDidDisappear_ = std::move(callback);
}

void CommunityService::requestNotice(const std::string& id) {
    if (online_ && !id.empty()) {
        // The server's notices may arrive later; those asked for by then become available then.
        requested_.insert(id);
    }
    if (id.empty() || !config_.notice(id)) {
        return;
    }
    available_.insert(id);
    if (!reportedActivity_ && activityChanged_) {
        // The flag is set only when a callback exists, so a request made before one was installed
        // does not use up the single report.
        reportedActivity_ = true;
        post([callback = activityChanged_] { callback(true); });
    }
}

bool CommunityService::hasNotice(const std::string& id) const {
    return available_.count(id) != 0;
}

std::optional<LocalServiceConfig::Notice> CommunityService::notice(const std::string& id) const {
    return config_.notice(id);
}

void CommunityService::showNotice(const std::string& id, KTNoticeClosedCallback closed) {
    const auto notice = config_.notice(id);
    // available_ keeps an id even when a newer configuration drops its notice, so both tests are
    // needed. This early return does not call closed.
    if (!notice || !hasNotice(id)) {
        return;
    }
    auto done = [this, closed = std::move(closed)] {
        if (closed) {
            post(closed);
        }
    };
    if (hooks().notice) {
        hooks().notice(*notice, done);
    } else {
        engine::debugLog("community notice: %s - %s", notice->title.c_str(), notice->text.c_str());
        done();
    }
}
