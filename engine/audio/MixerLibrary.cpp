/*
 * Opens a shared library at run time and fills a table of function pointers from it by name.
 * MixerLibrary::load keeps one table per file name for the life of the process and hands out plain
 * pointers to it, while resolve decides whether a library has what is needed. A table is given out
 * complete or not at all, so callers check the table pointer once and not its entries.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/core/Log.h"

#include <SDL_loadso.h>
#include <map>
#include <memory>

namespace engine {

namespace {

template <typename Call> bool find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(SDL_LoadFunction(library, name));
    return call != nullptr;
}

} // namespace

// The chain stops at the first call that is missing, which leaves SDL's error text about that one
// for load to log.
bool MixerLibrary::resolve(void* library) {
    return find(library, "Mix_Init", init) && find(library, "Mix_Quit", quit) &&
           find(library, "Mix_OpenAudio", openAudio) && find(library, "Mix_CloseAudio", closeAudio) &&
           find(library, "Mix_AllocateChannels", allocateChannels) &&
           find(library, "Mix_LoadWAV_RW", loadWavRw) && find(library, "Mix_FreeChunk", freeChunk) &&
           find(library, "Mix_LoadMUS", loadMusic) && find(library, "Mix_FreeMusic", freeMusic) &&
           find(library, "Mix_PlayChannelTimed", playChannelTimed) &&
           find(library, "Mix_PlayMusic", playMusic) && find(library, "Mix_HaltChannel", haltChannel) &&
           find(library, "Mix_HaltMusic", haltMusic) && find(library, "Mix_Pause", pause) &&
           find(library, "Mix_PauseMusic", pauseMusic) && find(library, "Mix_Resume", resume) &&
           find(library, "Mix_ResumeMusic", resumeMusic) && find(library, "Mix_Playing", playing) &&
           find(library, "Mix_PlayingMusic", playingMusic) && find(library, "Mix_GetChunk", chunkOf) &&
           find(library, "Mix_Volume", volume) && find(library, "Mix_VolumeMusic", volumeMusic);
}

const MixerLibrary* MixerLibrary::load(const std::string& fileName) {
    // Main thread only, as the audio engine is. Null entries are the files that could not be loaded.
    static std::map<std::string, std::unique_ptr<MixerLibrary>> loaded;
    // A name that failed before is found here too and gives nullptr again, without a second
    // attempt.
    if (const auto found = loaded.find(fileName); found != loaded.end()) {
        return found->second.get();
    }
    std::unique_ptr<MixerLibrary> mixer(new MixerLibrary());
    void* library = SDL_LoadObject(fileName.c_str());
    if (library == nullptr || !mixer->resolve(library)) {
        warningLog("audio: cannot load the sound mixer %s (%s), sounds are recorded only", fileName.c_str(),
                   SDL_GetError());
        // Entries resolved before the missing one point into this library, so the table below is
        // dropped along with it.
        if (library != nullptr) {
            SDL_UnloadObject(library);
        }
        mixer.reset();
    }
    // The table sits behind a unique_ptr, so its address stays the same when other names are added
    // to the map.
    return loaded.emplace(fileName, std::move(mixer)).first->second.get();
}

} // namespace engine
