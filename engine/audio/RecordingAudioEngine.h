#pragma once

#include "engine/audio/AudioEngine.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// An audio engine that plays nothing and remembers everything: used when there is no audio device,
// and by tests, which assert on what was played.
class RecordingAudioEngine final : public AudioEngine {
public:
    enum class Op { Play, Stop, Pause, Resume, StopAll, PauseAll, ResumeAll, SetVolume, Preload, UncacheAll };
    struct Call {
        Op op;
        std::string path; // Play and Preload
        int id = kInvalidAudioId;
        bool loop = false;
        float volume = 1.0f;
    };
    struct Sound {
        std::string path;
        bool loop = false;
        bool paused = false;
        float volume = 1.0f;
    };

    // `canPlay` decides whether a path exists; by default every path does.
    explicit RecordingAudioEngine(std::function<bool(const std::string&)> canPlay = {});

    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pause(int id) override;
    void resume(int id) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    void setVolume(int id, float volume) override;
    void preload(const std::string& path) override;
    void uncacheAll() override;
    void setMuted(bool muted) override { muted_ = muted; }
    bool isMuted() const override { return muted_; }

    const std::vector<Call>& calls() const { return calls_; }
    // Paths of every accepted play, in order.
    std::vector<std::string> playedPaths() const;
    // Paths that were asked for but could not be played.
    const std::vector<std::string>& missingPaths() const { return missing_; }
    // Sounds started and not stopped (looping ones, and short ones: nothing ends on its own here).
    const std::map<int, Sound>& active() const { return active_; }
    void clear();

private:
    std::function<bool(const std::string&)> canPlay_;
    std::vector<Call> calls_;
    std::vector<std::string> missing_;
    std::map<int, Sound> active_;
    int nextId_ = 0;
    bool muted_ = false;
};

} // namespace engine
