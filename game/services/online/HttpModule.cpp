#include "engine/core/Log.h"
#include "game/services/online/HttpTransport.h"

#include <SDL_loadso.h>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kModuleFile = "libsixfold-http.so";
constexpr const char* kEntryPoint = "sixfoldOpenHttpTransport";

// The folder of the binary this code is in (the game, a test, or the phone's library).
std::filesystem::path ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ownFolder), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code failed;
    const std::filesystem::path binary = std::filesystem::canonical(info.dli_fname, failed);
    return failed ? std::filesystem::path() : binary.parent_path();
}

// Beside the binary (the phone's library), in the build's lib/ beside its bin/, or installed under
// lib/sixfold/; the entry point, or nullptr.
SixfoldOpenHttpTransport loadModule() {
    const std::filesystem::path folder = ownFolder();
    std::string tried;
    for (const std::filesystem::path& candidate : {folder / kModuleFile, folder / ".." / "lib" / kModuleFile,
                                                   folder / ".." / "lib" / "sixfold" / kModuleFile}) {
        std::error_code failed;
        if (folder.empty() || !std::filesystem::is_regular_file(candidate, failed)) {
            continue;
        }
        if (void* module = SDL_LoadObject(candidate.c_str())) {
            if (auto open =
                    reinterpret_cast<SixfoldOpenHttpTransport>(SDL_LoadFunction(module, kEntryPoint))) {
                return open;
            }
            SDL_UnloadObject(module);
        }
        tried += " " + candidate.string() + " (" + SDL_GetError() + ")";
    }
    engine::warningLog("online: cannot load the HTTP module %s beside %s:%s; nothing reaches the server",
                       kModuleFile, folder.c_str(), tried.empty() ? " not found" : tried.c_str());
    return nullptr;
}

} // namespace

std::unique_ptr<HttpTransport> openHttpTransport(const std::string& base, std::chrono::milliseconds timeout) {
    // Loaded once, kept for the process; any thread may ask first.
    static std::once_flag loaded;
    static SixfoldOpenHttpTransport open = nullptr;
    std::call_once(loaded, [] { open = loadModule(); });
    return std::unique_ptr<HttpTransport>(open != nullptr ? open(base.c_str(), timeout.count()) : nullptr);
}
