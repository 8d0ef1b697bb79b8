#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerLibrary.h"

#include <SDL_mixer.h>
#include <map>
#include <memory>
#include <string>

namespace engine {

class FileUtils;

// Sounds played through SDL_mixer (loaded when the first engine opens). Short sounds are chunks on mixer
// channels; the first looping sound streams as the mixer's music (long tracks are not decoded into memory
// whole), further looping sounds loop on channels. Each started sound gets its own id, whatever carries it.
class SdlAudioEngine final : public AudioEngine {
public:
    // Opens the default audio device; nullptr (with a log line) when there is none or the mixer
    // library `mixerFile` cannot be loaded.
    static std::unique_ptr<SdlAudioEngine> open(const FileUtils& files,
                                                const std::string& mixerFile = MixerLibrary::kFileName);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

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
    void setMuted(bool muted) override;
    bool isMuted() const override { return muted_; }

    // Whether the sound with this id is still playing or paused (a finished effect is not).
    bool isActive(int id);

private:
    struct Playing {
        int channel = -1; // -1: the sound is the mixer's music
        Mix_Chunk* chunk = nullptr;
        float volume = 1.0f; // its own, kept while muted
    };
    struct ChunkDeleter {
        const MixerLibrary* mixer = nullptr;
        void operator()(Mix_Chunk* chunk) const { mixer->freeChunk(chunk); }
    };
    struct MusicDeleter {
        const MixerLibrary* mixer = nullptr;
        void operator()(Mix_Music* music) const { mixer->freeMusic(music); }
    };

    SdlAudioEngine(const FileUtils& files, const MixerLibrary& mixer);
    Mix_Chunk* chunkFor(const std::string& path);
    // Drops ids whose sound has ended and returns the entry of `id`, or nullptr.
    Playing* find(int id);
    // Gives a sound's carrier (its channel or the music) the volume it is heard at now.
    void applyVolume(const Playing& sound) const;

    const FileUtils& files_;
    const MixerLibrary& mixer_;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::unique_ptr<Mix_Music, MusicDeleter> music_;
    std::map<int, Playing> playing_;
    std::map<std::string, bool> loggedMissing_;
    int nextId_ = 0;
    bool muted_ = false;
};

// The audio engine for this process: SDL_mixer when it loads and a device opens, otherwise a
// recorder that plays nothing (the game runs the same either way).
std::unique_ptr<AudioEngine> createAudioEngine(const FileUtils& files,
                                               const std::string& mixerFile = MixerLibrary::kFileName);

} // namespace engine
