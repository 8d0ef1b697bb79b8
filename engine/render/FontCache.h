#pragma once

#include "engine/core/LogOnce.h"

#include <SDL_ttf.h>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class FileUtils;

// TrueType fonts by the names labels use ("Yuanti.ttf"). Each font file is opened once, as one face
// whose size is set at every use: a face of the CJK collection takes megabytes, and layouts may ask
// for any size.
//
// A name resolves, in order, to: the file found by FileUtils (the name itself, then "fonts/<name>"),
// the first installed choice of its entry in the asset alias table "fonts/aliases.json"
// ({"Yuanti.ttf": ["WenQuanYi Micro Hei", "Noto Sans CJK SC"]}), then the default font. A choice is a
// family name found through fontconfig, with an optional style ("Noto Sans CJK SC:Bold"), or a file
// path (starting with "/", optionally ending in "#<n>" for face n of a collection). The empty name
// is the system font, which is the default font. A name that falls through to the default is logged
// once, with the families that are missing. The alias table is read and its families found when the
// cache is made, and fontconfig's configuration is then handed back: no later look-up needs it.
class FontCache {
public:
    struct FontFile {
        std::string path;
        int faceIndex = 0;
        bool operator<(const FontFile& other) const {
            return std::tie(path, faceIndex) < std::tie(other.path, other.faceIndex);
        }
    };

    // The default font: the bold simplified-Chinese face of fonts-noto-cjk, which draws Latin text as
    // well.
    static constexpr const char* kDefaultFont = "Noto Sans CJK SC:Bold";

    explicit FontCache(const FileUtils& files, std::string defaultFont = kDefaultFont);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for `name` at `size` pixels; nullptr only when not even the default font opens. The
    // face is shared by every size of its file: use it before the next call.
    TTF_Font* font(const std::string& name, int size);
    // Where `name` resolves to (std::nullopt: nowhere, not even the default).
    std::optional<FontFile> resolve(const std::string& name);

private:
    static FontFile parsePath(const std::string& path);
    // A family name through fontconfig, or an existing file path.
    static std::optional<FontFile> locate(const std::string& choice);
    // Finds the first installed choice of every entry of the alias table.
    void loadAliases();

    const FileUtils& files_;
    std::string defaultChoice_;
    std::optional<FontFile> defaultFont_;
    struct Alias {
        std::optional<FontFile> file;
        // The choices before it that are not installed, quoted, for the log.
        std::string missing;
    };
    std::map<std::string, Alias> aliases_;
    std::map<std::string, std::optional<FontFile>> resolved_;
    struct OpenFace {
        TTF_Font* face = nullptr;
        int size = 0;
    };
    std::map<FontFile, OpenFace> open_;
    LogOnce logged_{"fonts not found"};
    bool ttfStarted_ = false;
};

} // namespace engine
