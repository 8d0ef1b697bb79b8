#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The one place where the game starts and stops audio. It puts the player's switches (music, sound
// effects, vibration; read from the settings store at every call) in front of the engine's audio,
// remembers the current background music so it can be replaced, and drops an effect that is asked
// for again sooner than its minimum interval. Intervals come from "sound.csv" (columns "ID", the
// audio path; "IsMusic"; "Interval", milliseconds); a path that is not in the table always plays.
class SoundMgr {
public:
    static constexpr int kInvalidAudioId = -1;
    static constexpr double kVibrationSeconds = 0.5;

    // Vibrates the device for the given seconds. The app installs the platform's; with none
    // installed a vibration is written to the debug log.
    using Vibrator = std::function<void(double seconds)>;
    static void setVibrator(Vibrator vibrator);

    struct SoundDefinition {
        std::string name;
        bool isMusic = false;
        float interval = 0.0f; // milliseconds
        int64_t lastStart = 0; // wall-clock milliseconds of the last accepted start; 0 = never
    };

    static SoundMgr* getInstance();

    // Plays an effect when the sound switch is on and its interval has passed since its last start;
    // kInvalidAudioId otherwise.
    int playEffect(const std::string& path, bool loop = false);
    // Plays at volume 1 with no checks; kInvalidAudioId for an empty path.
    int play(const std::string& path, bool loop = false);
    // Under the music switch: optionally stops the current music, then loops `path` as the music.
    int playMusic(const std::string& path, bool stopCurrent = true);
    void stopMusic();
    // Stops `id`; a non-empty `path` may then play again at once.
    void stopEffect(int id, const std::string& path = "");
    void pauseAll();
    void resumeAll();

    bool isSoundOn() const;
    bool isMusicOn() const;
    bool isVibrationOn() const;
    // Each switch stores its negation and flushes the settings store.
    void soundSwitch();
    void vibrationSwitch();
    // Also plays `path` as the music when the switch is now on, or stops the music when it is off.
    void musicSwitch(const std::string& path);
    void deviceVibrated();

    void preloadAudio(const std::string& path);
    void preload(const std::string& path);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void setVolume(int id, float volume);
    void unloadAll();

    int currentMusicId() const { return musicId_; }
    // The definition of `path` (tests and tools); nullptr for a path that was never asked for.
    const SoundDefinition* definition(std::string_view path) const;

private:
    SoundMgr();
    SoundDefinition& definitionFor(const std::string& path);

    std::map<std::string, SoundDefinition, std::less<>> sounds_;
    int musicId_ = kInvalidAudioId;
};
