/*
 * Turns a font name into a font file and hands out an SDL_ttf face for it. font() asks resolve(),
 * which remembers its answers in resolved_, then takes the face of that file from open_, resizing
 * it if needed, or opens it. Family look-ups go through locate() and happen only during
 * construction, for the default font and the aliases; after that, names are matched against files
 * and the tables built then.
 */
#include "engine/render/FontCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonText.h"
#include "engine/render/FontFileStream.h"
#include "engine/render/SystemFonts.h"

#include <filesystem>
#include <json/json.h>
#include <tuple>

namespace engine {

namespace {

// Names resolved and remembered; past this many the memory starts afresh, so that a stream of new
// names cannot grow it without end.
constexpr size_t kMostResolvedNames = 256;

// The error_code overload does not throw: a path that cannot be examined counts as absent.
bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

// defaultFont_ is found from defaultChoice_, so the class must keep declaring defaultChoice_
// before it: members are initialised in order of declaration.
FontCache::FontCache(const FileUtils& files, std::string defaultFont)
    : files_(files), defaultChoice_(std::move(defaultFont)), defaultFont_(locate(defaultChoice_)) {
    loadAliases();
    // Every family this cache can ask for is found: fontconfig's configuration and caches can go.
    releaseFontConfiguration();
    // SDL_ttf counts its users: every cache holds it open while it lives.
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) {
        errorLog("render: cannot start the font renderer (%s)", TTF_GetError());
    }
    if (!defaultFont_) {
        errorLog("render: the font family \"%s\" is not installed, so no text can be drawn (on Debian: "
                 "apt-get install fonts-noto-cjk)",
                 defaultChoice_.c_str());
    }
}

FontCache::~FontCache() {
    // Faces must be closed while SDL_ttf still runs, and TTF_Quit may only balance a TTF_Init that
    // succeeded.
    for (auto& [file, open] : open_) {
        TTF_CloseFont(open.face);
    }
    open_.clear();
    if (ttfStarted_) {
        TTF_Quit();
    }
}

// Splits off a face index of one to three digits after the last "#": "/a/b.ttc#2" gives "/a/b.ttc"
// and face 2. With anything else after it, the whole string is the path and the face is 0. The
// limit on digits keeps stoi within range.
FontCache::FontFile FontCache::parsePath(const std::string& path) {
    const std::size_t hash = path.rfind('#');
    if (hash == std::string::npos || hash + 1 == path.size()) {
        return {path, 0};
    }
    const std::string digits = path.substr(hash + 1);
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return {path, 0};
    }
    return {path.substr(0, hash), std::stoi(digits)};
}

std::optional<FontCache::FontFile> FontCache::locate(const std::string& choice) {
    if (choice.starts_with("/")) {
        FontFile file = parsePath(choice);
        return fileExists(file.path) ? std::optional<FontFile>(file) : std::nullopt;
    }
    if (const std::optional<FontFace> face = findFontFamily(choice)) {
        return FontFile{face->path, face->faceIndex};
    }
    return std::nullopt;
}

void FontCache::loadAliases() {
    const auto text = files_.getContents("fonts/aliases.json");
    if (!text) {
        return;
    }
    Json::Value root;
    std::string errors;
    if (!parseJsonText(*text, root, &errors) || !root.isObject()) {
        warningLog("render: fonts/aliases.json is not a JSON object: %s", errors.c_str());
        return;
    }
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& paths = root[name];
        std::vector<std::string> choices;
        if (paths.isString()) {
            choices.push_back(paths.asString());
        }
        if (paths.isArray()) {
            for (const Json::Value& path : paths) {
                if (path.isString()) {
                    choices.push_back(path.asString());
                }
            }
        }
        // The entry is made even if no choice is installed; its file is then empty, and resolve()
        // goes on to the default font.
        Alias& alias = aliases_[name];
        for (const std::string& choice : choices) {
            if ((alias.file = locate(choice))) {
                break;
            }
            // If the first two choices A and B are absent and the third is found, this holds "A",
            // "B" in quotes.
            alias.missing += (alias.missing.empty() ? "\"" : ", \"") + choice + "\"";
        }
    }
}

std::optional<FontCache::FontFile> FontCache::resolve(const std::string& name) {
    if (auto found = resolved_.find(name); found != resolved_.end()) {
        return found->second;
    }
    std::optional<FontFile> result;
    std::string missing;
    if (!name.empty()) {
        for (const std::string& candidate : {name, "fonts/" + name}) {
            const FontFile file = parsePath(candidate);
            if (const auto full = files_.fullPathForFilename(file.path)) {
                result = FontFile{full->string(), file.faceIndex};
                break;
            }
        }
        if (!result) {
            if (auto alias = aliases_.find(name); alias != aliases_.end()) {
                result = alias->second.file;
                missing = alias->second.missing;
            }
        }
    }
    if (!result) {
        if (!name.empty() && logged_.first(name)) {
            warningLog("render: font \"%s\" not found (%s not installed), using %s", name.c_str(),
                       missing.empty() ? "no installed font is named for it" : missing.c_str(),
                       defaultChoice_.c_str());
        }
        result = defaultFont_;
    }
    // Clearing costs only new look-ups, since callers receive copies and nothing points into the
    // map.
    if (resolved_.size() >= kMostResolvedNames) {
        resolved_.clear();
    }
    resolved_[name] = result;
    return result;
}

TTF_Font* FontCache::font(const std::string& name, int size) {
    const std::optional<FontFile> file = resolve(name);
    if (!file || size <= 0) {
        return nullptr;
    }
    if (auto found = open_.find(*file); found != open_.end()) {
        OpenFace& open = found->second;
        // The size is recorded only after a successful change. If it fails, the caller gets
        // nullptr and not a face of the wrong size.
        if (open.size != size && TTF_SetFontSize(open.face, size) == 0) {
            open.size = size;
        }
        return open.size == size ? open.face : nullptr;
    }
    SDL_RWops* stream = openFontFileStream(file->path);
    // The argument 1 hands the stream to SDL_ttf, which closes it with the font or when opening
    // fails.
    TTF_Font* font = stream != nullptr ? TTF_OpenFontIndexRW(stream, 1, size, file->faceIndex) : nullptr;
    if (font == nullptr) {
        if (logged_.first(file->path)) {
            warningLog("render: cannot open the font %s (%s)", file->path.c_str(), TTF_GetError());
        }
        return nullptr;
    }
    // Keyed by path and face index, so two faces of one collection are opened separately. A failed
    // open is not stored and is tried again at the next call.
    open_[*file] = OpenFace{font, size};
    return font;
}

} // namespace engine
