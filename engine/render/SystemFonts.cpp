/*
 * Finds the file and face index of an installed font by asking fontconfig, which is loaded at run
 * time instead of being linked. The first look-up creates one shared Configuration holding the
 * library, its resolved calls and the font list; later look-ups reuse it until
 * releaseFontConfiguration drops it. One mutex covers both look-up and release, so the library
 * cannot be unloaded while a look-up is using it. If loading fails, look-ups report no font.
 */
#include "engine/render/SystemFonts.h"

#include "engine/core/Log.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <strings.h>

namespace engine {
namespace {

constexpr const char* kLibrary = "libfontconfig.so.1";

// The calls made into fontconfig, found in the loaded library.
struct FontConfigCalls {
    // The types come from fontconfig's header through decltype, which is unevaluated, so naming
    // the functions here creates no link dependency on the library.
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcFini) fini = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
};

// Stores the address even when it is null, so a call that was not found can be recognised later by
// its null pointer.
template <class Call> bool resolve(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

struct PatternDeleter {
    // Carried as a pointer because the function's address is known only once the library is
    // loaded.
    decltype(&FcPatternDestroy) destroy;
    void operator()(FcPattern* pattern) const { destroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// One configuration for the process while fonts are being looked up: reading the font list is the
// slow part. Fonts are looked up only at start, so the library itself is loaded with the
// configuration and unloaded with it: released, the configuration hands back the library's caches
// (the mapped cache files among them) and its code, which would otherwise stay for the whole
// process after its last use.
class Configuration {
public:
    Configuration() : library_(dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
        if (library_ == nullptr) {
            errorLog("render: cannot load %s, so no installed font can be found (%s)", kLibrary, dlerror());
            return;
        }
        FontConfigCalls& c = calls_;
        // The chain stops at the first missing call, so dlerror below still describes that one.
        // The calls after it keep their null pointers.
        const bool complete = resolve(library_, "FcInitLoadConfigAndFonts", c.initLoadConfigAndFonts) &&
                              resolve(library_, "FcConfigDestroy", c.configDestroy) &&
                              resolve(library_, "FcFini", c.fini) &&
                              resolve(library_, "FcPatternCreate", c.patternCreate) &&
                              resolve(library_, "FcPatternDestroy", c.patternDestroy) &&
                              resolve(library_, "FcPatternAddString", c.patternAddString) &&
                              resolve(library_, "FcConfigSubstitute", c.configSubstitute) &&
                              resolve(library_, "FcDefaultSubstitute", c.defaultSubstitute) &&
                              resolve(library_, "FcFontMatch", c.fontMatch) &&
                              resolve(library_, "FcPatternGetString", c.patternGetString) &&
                              resolve(library_, "FcPatternGetInteger", c.patternGetInteger);
        if (!complete) {
            errorLog("render: %s lacks a call the font look-up needs (%s)", kLibrary, dlerror());
            return;
        }
        // Reached only with all calls resolved; a non-null config_ therefore also tells users that
        // each entry of calls_ can be used.
        config_ = c.initLoadConfigAndFonts();
    }
    // The order matters: the configuration goes first, then the library's own caches, and the code
    // is unmapped last because both earlier steps run inside it. Each step has its own test since
    // construction may have stopped at any stage.
    ~Configuration() {
        if (config_ != nullptr) {
            calls_.configDestroy(config_);
        }
        if (calls_.fini != nullptr) {
            calls_.fini();
        }
        if (library_ != nullptr) {
            dlclose(library_);
        }
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;

    // Null when the library or its configuration could not be loaded.
    FcConfig* get() const { return config_; }
    const FontConfigCalls& calls() const { return calls_; }

private:
    void* library_;
    FontConfigCalls calls_;
    FcConfig* config_ = nullptr;
};

// Guards loadedConfiguration and is held for a whole look-up, not just while the pointer is read.
std::mutex configurationMutex;
// Loaded at the first look-up; destroyed at exit if it was not released before.
std::unique_ptr<Configuration> loadedConfiguration;

// A font may list several family names, for instance in different languages, so they are tried by
// index until fontconfig reports no further value. Case is ignored.
bool hasFamily(const FontConfigCalls& calls, FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int index = 0; calls.patternGetString(font, FC_FAMILY, index, &name) == FcResultMatch; ++index) {
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<FontFace> findFontFamily(const std::string& familyAndStyle) {
    if (familyAndStyle.empty()) {
        return std::nullopt;
    }
    const std::lock_guard lock(configurationMutex);
    if (!loadedConfiguration) {
        // The object is kept even when loading failed, so the failure is logged once and not
        // retried until the configuration is released.
        loadedConfiguration = std::make_unique<Configuration>();
    }
    FcConfig* config = loadedConfiguration->get();
    if (config == nullptr) {
        return std::nullopt;
    }
    const FontConfigCalls& calls = loadedConfiguration->calls();
    // "DejaVu Sans:Bold" splits into family "DejaVu Sans" and style "Bold". Without a colon, find
    // returns npos and substr takes the whole text as the family.
    const std::size_t colon = familyAndStyle.find(':');
    const std::string family = familyAndStyle.substr(0, colon);
    PatternPtr wanted(calls.patternCreate(), PatternDeleter{calls.patternDestroy});
    calls.patternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (colon != std::string::npos) {
        const std::string style = familyAndStyle.substr(colon + 1);
        calls.patternAddString(wanted.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    }
    // Fontconfig expects both substitutions, the configuration's rules and then the defaults,
    // before a pattern is matched.
    calls.configSubstitute(config, wanted.get(), FcMatchPattern);
    calls.defaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(calls.fontMatch(config, wanted.get(), &result), PatternDeleter{calls.patternDestroy});
    if (!match || result != FcResultMatch || !hasFamily(calls, match.get(), family)) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (calls.patternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    // The result may be ignored: if the pattern has no index, the variable keeps 0, the first face
    // of the file.
    calls.patternGetInteger(match.get(), FC_INDEX, 0, &index);
    return FontFace{reinterpret_cast<const char*>(file), index};
}

void releaseFontConfiguration() {
    const std::lock_guard lock(configurationMutex);
    // Both patterns of a look-up are destroyed before its lock is released, so none is left to
    // call into the library unloaded here. A later look-up loads everything again.
    loadedConfiguration.reset();
}

} // namespace engine
