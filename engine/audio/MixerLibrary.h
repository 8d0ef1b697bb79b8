#pragma once

#include <SDL_mixer.h>
#include <string>

namespace engine {

// SDL_mixer and the codec libraries it brings, loaded the first time a sound device is opened: a
// run that never opens one (headless, the tests) never maps them. The calls of the mixer the audio
// engine makes, resolved from the loaded library. A library once loaded stays for the process.
class MixerLibrary {
public:
    static constexpr const char* kFileName = "libSDL2_mixer-2.0.so.0";

    // The mixer's calls from `fileName`; nullptr when it cannot be loaded or lacks a call (logged
    // once per file name).
    static const MixerLibrary* load(const std::string& fileName = kFileName);

    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_LoadMUS) loadMusic = nullptr;
    decltype(&::Mix_FreeMusic) freeMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&::Mix_PlayMusic) playMusic = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_HaltMusic) haltMusic = nullptr;
    decltype(&::Mix_Pause) pause = nullptr;
    decltype(&::Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&::Mix_Resume) resume = nullptr;
    decltype(&::Mix_ResumeMusic) resumeMusic = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&::Mix_GetChunk) chunkOf = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_VolumeMusic) volumeMusic = nullptr;

    Mix_Chunk* loadWav(const char* path) const { return loadWavRw(SDL_RWFromFile(path, "rb"), 1); }
    int playChannel(int channel, Mix_Chunk* chunk, int loops) const {
        return playChannelTimed(channel, chunk, loops, -1);
    }

private:
    MixerLibrary() = default;
    // Resolves every call from `library`; false (SDL_GetError names the missing one) when one lacks.
    bool resolve(void* library);
};

} // namespace engine
