#include "engine/render/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <strings.h>

namespace engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// One configuration for the process while fonts are being looked up: reading the font list is the
// slow part. Released, it is handed back with the library's own caches (the mapped cache files
// among them), which would otherwise stay for the whole process after its last use.
class Configuration {
public:
    Configuration() : config_(FcInitLoadConfigAndFonts()) {}
    ~Configuration() {
        if (config_ != nullptr) {
            FcConfigDestroy(config_);
        }
        FcFini();
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    FcConfig* get() const { return config_; }

private:
    FcConfig* config_;
};

std::mutex configurationMutex;
// Loaded at the first look-up; destroyed at exit if it was not released before.
std::unique_ptr<Configuration> loadedConfiguration;

bool hasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int index = 0; FcPatternGetString(font, FC_FAMILY, index, &name) == FcResultMatch; ++index) {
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
        loadedConfiguration = std::make_unique<Configuration>();
    }
    FcConfig* config = loadedConfiguration->get();
    if (config == nullptr) {
        return std::nullopt;
    }
    const std::size_t colon = familyAndStyle.find(':');
    const std::string family = familyAndStyle.substr(0, colon);
    PatternPtr wanted(FcPatternCreate());
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (colon != std::string::npos) {
        const std::string style = familyAndStyle.substr(colon + 1);
        FcPatternAddString(wanted.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    }
    FcConfigSubstitute(config, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, wanted.get(), &result));
    if (!match || result != FcResultMatch || !hasFamily(match.get(), family)) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return std::nullopt;
    }
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return FontFace{reinterpret_cast<const char*>(file), index};
}

void releaseFontConfiguration() {
    const std::lock_guard lock(configurationMutex);
    loadedConfiguration.reset();
}

} // namespace engine
