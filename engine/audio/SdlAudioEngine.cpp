/*
 * Plays sounds through a mixer reached by function pointers, and falls back to a recorder when
 * that cannot be set up. play puts a sound either on the single music stream or on a mixer channel
 * and notes the carrier under a new id in playing_. The mixer does not report back when a sound
 * ends, so calls that take an id go through find, which first compares playing_ with what the
 * mixer is doing. Decoded chunks are cached by path in chunks_ and must outlive the channels that
 * play them.
 */
#include "engine/audio/SdlAudioEngine.h"

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

namespace {

constexpr int kChannels = 32;

// Clamps first, then adds 0.5 so that the cast rounds to the nearest step. With the mixer's
// maximum of 128, 0.7 gives 89.6 + 0.5 = 90.1 and so 90; 1.5 is clamped and gives 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

} // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open(const FileUtils& files, const std::string& mixerFile) {
    const MixerLibrary* mixer = MixerLibrary::load(mixerFile);
    if (mixer == nullptr) {
        return nullptr;
    }
    // From here on each failure undoes the steps already taken, in reverse order. The mixer
    // library itself stays loaded.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warningLog("audio: no audio subsystem (%s), sounds are recorded only", SDL_GetError());
        return nullptr;
    }
    mixer->init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mixer->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warningLog("audio: no audio device (%s), sounds are recorded only", Mix_GetError());
        mixer->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer->allocateChannels(kChannels);
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(files, *mixer));
}

SdlAudioEngine::SdlAudioEngine(const FileUtils& files, const MixerLibrary& mixer)
    : files_(files), mixer_(mixer), music_(nullptr, MusicDeleter{&mixer}) {}

SdlAudioEngine::~SdlAudioEngine() {
    // Playback ends first, then the music and chunks are freed while the mixer is still open, and
    // only then are the device and the subsystem closed. Freeing them later would call into a
    // mixer that has already shut down.
    mixer_.haltChannel(-1);
    mixer_.haltMusic();
    music_.reset();
    chunks_.clear();
    mixer_.closeAudio();
    mixer_.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached chunk or loads it, and the cache keeps ownership. A failure is not cached:
// the next call tries the file again, but loggedMissing_ limits the warning to one per path.
Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& path) {
    if (auto found = chunks_.find(path); found != chunks_.end()) {
        return found->second.get();
    }
    const auto fullPath = files_.fullPathForFilename(path);
    Mix_Chunk* chunk = fullPath ? mixer_.loadWav(fullPath->c_str()) : nullptr;
    if (chunk == nullptr) {
        if (!loggedMissing_[path]) {
            loggedMissing_[path] = true;
            if (fullPath) {
                warningLog("audio: cannot load %s (%s)", path.c_str(), Mix_GetError());
            } else {
                warningLog("missing sound %s", path.c_str());
            }
        }
        return nullptr;
    }
    return chunks_.emplace(path, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk, ChunkDeleter{&mixer_}))
        .first->second.get();
}

int SdlAudioEngine::play(const std::string& path, bool loop, float volume) {
    if (path.empty()) {
        return kInvalidAudioId;
    }
    // music_ still holds its object after the music has ended, so the mixer is asked as well.
    // Paused music counts as playing and keeps the stream occupied.
    const bool musicFree = music_ == nullptr || mixer_.playingMusic() == 0;
    // When the file cannot be loaded as music, control falls through and the sound is tried as a
    // looping chunk.
    if (loop && musicFree) {
        const auto fullPath = files_.fullPathForFilename(path);
        Mix_Music* music = fullPath ? mixer_.loadMusic(fullPath->c_str()) : nullptr;
        if (music != nullptr) {
            // The old music object may only be freed once the mixer no longer plays it.
            mixer_.haltMusic();
            // Ids of the earlier music must go now. find only asks whether any music is playing,
            // so it would take an old id for the new track.
            std::erase_if(playing_, [](const auto& entry) { return entry.second.channel < 0; });
            music_.reset(music);
            const Playing sound{-1, nullptr, volume};
            // Set before playback starts, so the first samples already have the right level, or
            // silence when muted.
            applyVolume(sound);
            if (mixer_.playMusic(music, -1) != 0) {
                warningLog("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
                return kInvalidAudioId;
            }
            const int id = nextId_++;
            playing_[id] = sound;
            return id;
        }
    }
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) {
        return kInvalidAudioId;
    }
    // The first -1 lets the mixer choose a free channel; the loop count is -1 for endless and 0
    // for once. The volume can only follow afterwards, because the channel is not known until now.
    const int channel = mixer_.playChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        warningLog("audio: no free channel for %s", path.c_str());
        return kInvalidAudioId;
    }
    const Playing sound{channel, chunk, volume};
    applyVolume(sound);
    // A reused channel no longer carries the sound that had it.
    std::erase_if(playing_, [channel](const auto& entry) { return entry.second.channel == channel; });
    const int id = nextId_++;
    playing_[id] = sound;
    return id;
}

// A channel entry is stale when the channel is idle or carries another chunk than the one noted.
// Paused sounds still count as playing and are kept. The pointer returned leads into playing_ and
// is valid until that entry is erased.
SdlAudioEngine::Playing* SdlAudioEngine::find(int id) {
    std::erase_if(playing_, [this](const auto& entry) {
        const Playing& sound = entry.second;
        if (sound.channel < 0) {
            return mixer_.playingMusic() == 0;
        }
        return mixer_.playing(sound.channel) == 0 || mixer_.chunkOf(sound.channel) != sound.chunk;
    });
    const auto found = playing_.find(id);
    return found == playing_.end() ? nullptr : &found->second;
}

bool SdlAudioEngine::isActive(int id) {
    return find(id) != nullptr;
}

void SdlAudioEngine::stop(int id) {
    if (Playing* sound = find(id)) {
        if (sound->channel < 0) {
            mixer_.haltMusic();
        } else {
            mixer_.haltChannel(sound->channel);
        }
        playing_.erase(id);
    }
}

void SdlAudioEngine::pause(int id) {
    if (Playing* sound = find(id)) {
        if (sound->channel < 0) {
            mixer_.pauseMusic();
        } else {
            mixer_.pause(sound->channel);
        }
    }
}

void SdlAudioEngine::resume(int id) {
    if (Playing* sound = find(id)) {
        if (sound->channel < 0) {
            mixer_.resumeMusic();
        } else {
            mixer_.resume(sound->channel);
        }
    }
}

void SdlAudioEngine::stopAll() {
    mixer_.haltChannel(-1);
    mixer_.haltMusic();
    playing_.clear();
}

void SdlAudioEngine::pauseAll() {
    mixer_.pause(-1);
    mixer_.pauseMusic();
}

// Also wakes sounds that were paused one by one, since no record of single pauses is kept.
void SdlAudioEngine::resumeAll() {
    mixer_.resume(-1);
    mixer_.resumeMusic();
}

void SdlAudioEngine::setVolume(int id, float volume) {
    if (Playing* sound = find(id)) {
        // Stored even while muted, when applyVolume sends 0, so that unmuting brings back the
        // latest value.
        sound->volume = volume;
        applyVolume(*sound);
    }
}

void SdlAudioEngine::applyVolume(const Playing& sound) const {
    const int level = muted_ ? 0 : mixerVolume(sound.volume);
    if (sound.channel < 0) {
        mixer_.volumeMusic(level);
    } else {
        mixer_.volume(sound.channel, level);
    }
}

void SdlAudioEngine::setMuted(bool muted) {
    // Must change before the loop, because applyVolume reads it.
    muted_ = muted;
    find(kInvalidAudioId); // drops the sounds that have ended
    for (const auto& [id, sound] : playing_) {
        applyVolume(sound);
    }
}

// Fills the chunk cache only. A looping sound that gets the music stream is still opened from its
// file by play.
void SdlAudioEngine::preload(const std::string& path) {
    chunkFor(path);
}

void SdlAudioEngine::uncacheAll() {
    // Channels and playing_ entries point at the cached chunks, so everything is halted before the
    // chunks are freed.
    stopAll();
    chunks_.clear();
    music_.reset();
}

std::unique_ptr<AudioEngine> createAudioEngine(const FileUtils& files, const std::string& mixerFile) {
    if (auto audio = SdlAudioEngine::open(files, mixerFile)) {
        return audio;
    }
    // The recorder's check refers to files, which must therefore outlive the returned engine, just
    // as it must for the SDL engine.
    return std::make_unique<RecordingAudioEngine>(
        [&files](const std::string& path) { return files.isFileExist(path); });
}

} // namespace engine
