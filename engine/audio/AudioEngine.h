#pragma once

#include <string>

namespace engine {

// What the game asks of audio. Every started sound gets an id; music is a looping sound like any
// other. An id of kInvalidAudioId means "nothing was started" and is ignored by every call.
class AudioEngine {
public:
    static constexpr int kInvalidAudioId = -1;

    virtual ~AudioEngine() = default;
    // Starts `path` (an asset path such as "Music/Button.mp3"); kInvalidAudioId when it cannot.
    virtual int play(const std::string& path, bool loop, float volume) = 0;
    virtual void stop(int id) = 0;
    virtual void pause(int id) = 0;
    virtual void resume(int id) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void setVolume(int id, float volume) = 0;
    // Loads `path` ahead of its first use.
    virtual void preload(const std::string& path) = 0;
    // Forgets every loaded sound.
    virtual void uncacheAll() = 0;
    // Silences everything, playing and to come, without stopping it (the desktop's mute key);
    // unmuting gives every sound its own volume back.
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
};

} // namespace engine
