/*
 * Gates sound requests by the stored switches and by a minimum interval per path, then hands them
 * to engine::audio(). The constructor fills sounds_ from the table; playEffect() and playMusic()
 * each check their switch and end in play(), which refuses only an empty path. sounds_ carries the
 * start time of an effect from one playEffect() to the next, and stopEffect() clears it. musicId_
 * links playMusic() to the stopMusic() that ends that music.
 */
#include "game/data/SoundMgr.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "game/data/EncryptUtil.h"
#include "game/data/GameSingletons.h"
#include "game/progress/SettingsKeys.h"

#include <charconv>
#include <memory>

namespace {

// Kept outside the manager, so setVibrator() works before the first getInstance() and the
// installed function survives a reset of the managers.
SoundMgr::Vibrator& vibrator() {
    static SoundMgr::Vibrator installed;
    return installed;
}

// The leading number of `text`, 0 when there is none (the table's numbers are plain decimals).
template <typename Number> Number leadingNumber(const std::string& text) {
    Number value{};
    const char* begin = text.data();
    // std::from_chars accepts neither a leading space nor a plus sign, so both are skipped here: "
    // +250" gives 250. On text without a number it leaves `value` at its initial 0.
    while (begin != text.data() + text.size() && (*begin == ' ' || *begin == '+')) {
        ++begin;
    }
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

} // namespace

void SoundMgr::setVibrator(Vibrator installed) {
    vibrator() = std::move(installed);
}

SoundMgr* SoundMgr::getInstance() {
    static std::unique_ptr<SoundMgr> instance;
    // The lambda calls new itself because the constructor is private and std::make_unique could
    // not reach it.
    return GameSingletons::instance(instance, [] { return std::unique_ptr<SoundMgr>(new SoundMgr()); });
}

SoundMgr::SoundMgr() {
    engine::audio(); // the audio engine must be up before the first sound
    const Csv table = EncryptUtil::loadCsv("sound.csv", true, false);
    for (size_t row = 1; row < table.size(); ++row) {
        SoundDefinition sound;
        sound.name = table[row]["ID"];
        sound.isMusic = leadingNumber<int>(table[row]["IsMusic"]) != 0;
        sound.interval = static_cast<float>(leadingNumber<double>(table[row]["Interval"]));
        sounds_.insert_or_assign(sound.name, sound); // the last row of a path wins
    }
}

SoundMgr::SoundDefinition& SoundMgr::definitionFor(const std::string& path) {
    // A path absent from the table gets an entry with interval 0, which then remembers its starts
    // like the others. The returned reference stays valid when more paths are added, since
    // std::map does not move its elements.
    const auto [entry, added] = sounds_.try_emplace(path);
    if (added) {
        entry->second.name = path;
    }
    return entry->second;
}

const SoundMgr::SoundDefinition* SoundMgr::definition(std::string_view path) const {
    const auto found = sounds_.find(path);
    return found == sounds_.end() ? nullptr : &found->second;
}

int SoundMgr::playEffect(const std::string& path, bool loop) {
    if (!isSoundOn()) {
        return kInvalidAudioId;
    }
    SoundDefinition& sound = definitionFor(path);
    const auto elapsed = static_cast<float>(engine::clock().milliseconds() - sound.lastStart);
    // With an interval of 200 and a last start at 1000, a request at 1150 is dropped and one at
    // 1200 plays. A dropped request leaves lastStart alone, so repeated requests do not prolong
    // the wait.
    if (elapsed < sound.interval) {
        return kInvalidAudioId;
    }
    sound.lastStart = engine::clock().milliseconds();
    return play(path, loop);
}

int SoundMgr::play(const std::string& path, bool loop) {
    if (path.empty()) {
        return kInvalidAudioId;
    }
    return engine::audio().play(path, loop, 1.0f);
}

int SoundMgr::playMusic(const std::string& path, bool stopCurrent) {
    // This test comes before the stop, so with the switch off the current music id is left
    // untouched even when `stopCurrent` is set.
    if (!isMusicOn()) {
        return kInvalidAudioId;
    }
    if (stopCurrent) {
        stopMusic();
    }
    musicId_ = play(path, true);
    return musicId_;
}

void SoundMgr::stopMusic() {
    engine::audio().stop(musicId_);
    musicId_ = kInvalidAudioId;
}

void SoundMgr::stopEffect(int id, const std::string& path) {
    engine::audio().stop(id);
    if (!path.empty()) {
        // Zero is the "never started" value: the next playEffect() measures the whole clock
        // reading as elapsed time.
        definitionFor(path).lastStart = 0;
    }
}

void SoundMgr::pauseAll() {
    engine::audio().pauseAll();
}
void SoundMgr::resumeAll() {
    engine::audio().resumeAll();
}

bool SoundMgr::isSoundOn() const {
    return GameSettings::read(GameSettings::kIsSoundOn);
}
bool SoundMgr::isMusicOn() const {
    return GameSettings::read(GameSettings::kIsMusicOn);
}
bool SoundMgr::isVibrationOn() const {
    return GameSettings::read(GameSettings::kIsVibrationOn);
}

void SoundMgr::soundSwitch() {
    GameSettings::write(GameSettings::kIsSoundOn, !isSoundOn());
    GameSettings::flush();
}

void SoundMgr::vibrationSwitch() {
    GameSettings::write(GameSettings::kIsVibrationOn, !isVibrationOn());
    GameSettings::flush();
}

void SoundMgr::musicSwitch(const std::string& path) {
    GameSettings::write(GameSettings::kIsMusicOn, !isMusicOn());
    GameSettings::flush();
    // The new state must be stored before this point, because playMusic() reads the switch again
    // and would refuse to start under the old one.
    if (isMusicOn()) {
        playMusic(path, true);
    } else {
        stopMusic();
    }
}

void SoundMgr::deviceVibrated() {
    if (!isVibrationOn()) {
        return;
    }
    if (vibrator()) {
        vibrator()(kVibrationSeconds);
    } else {
        engine::debugLog("vibrate %.1f s", kVibrationSeconds);
    }
}

void SoundMgr::preloadAudio(const std::string& path) {
    preload(path);
}

void SoundMgr::preload(const std::string& path) {
    if (!path.empty()) {
        engine::audio().preload(path);
    }
}

void SoundMgr::pauseEffect(int id) {
    engine::audio().pause(id);
}
void SoundMgr::resumeEffect(int id) {
    engine::audio().resume(id);
}

void SoundMgr::setVolume(int id, float volume) {
    // The play methods return kInvalidAudioId for a refused request, so a caller can pass their
    // result here without testing it.
    if (id != kInvalidAudioId) {
        engine::audio().setVolume(id, volume);
    }
}

void SoundMgr::unloadAll() {
    engine::audio().uncacheAll();
}
