/*
 * Turns asset names into paths by probing the disk on every call, and reads or writes whole files.
 * Lookups try the search paths in order and then the asset root, with nothing cached, so a changed
 * search path takes effect at the next call. Reading goes through a size-limited reader, writing
 * through the atomic replace.
 */
#include "engine/platform/FileUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

FileUtils::FileUtils(std::filesystem::path assetRoot, std::filesystem::path writableDir)
    : assetRoot_(std::move(assetRoot)), writableDir_(std::move(writableDir)) {
    std::error_code error;
    if (!writableDir_.empty() && writableDir_.is_relative()) {
        const std::filesystem::path absolute = std::filesystem::absolute(writableDir_, error);
        // When the absolute path cannot be found out, the relative one is kept.
        if (!error) {
            writableDir_ = absolute.lexically_normal();
        }
    }
    std::filesystem::create_directories(writableDir_, error);
}

std::optional<std::filesystem::path> FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path relative(name);
    if (relative.is_absolute()) {
        return isRegularFile(relative) ? std::optional(relative) : std::nullopt;
    }
    for (const std::string& searchPath : searchPaths_) {
        const std::filesystem::path base(searchPath);
        // With the root "/game" and the search path "ui", "a.png" is tried as "/game/ui/a.png"
        // first and as "/game/a.png" last.
        const std::filesystem::path candidate = (base.is_absolute() ? base : assetRoot_ / base) / relative;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    const std::filesystem::path atRoot = assetRoot_ / relative;
    return isRegularFile(atRoot) ? std::optional(atRoot) : std::nullopt;
}

std::optional<std::string> FileUtils::getContents(std::string_view name) const {
    const auto path = fullPathForFilename(name);
    if (!path) {
        return std::nullopt;
    }
    // The default limit applies here, so a file above 4 MB gives std::nullopt although it exists.
    return readWholeFile(*path);
}

bool FileUtils::writeWritableFile(std::string_view name, std::string_view data) const {
    return writeFileAtomically(writableDir_ / std::filesystem::path(name), data);
}

std::filesystem::path FileUtils::chooseWritableDir(const std::optional<std::string>& flagValue,
                                                   const std::filesystem::path& platformDefault) {
    // An empty value counts as not given, here and for the environment variable.
    if (flagValue && !flagValue->empty()) {
        return *flagValue;
    }
    if (const char* fromEnvironment = std::getenv(kWritableDirVariable);
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return platformDefault;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Read in pieces up to one byte past the limit: the size a file reports cannot be trusted (a
    // pipe, a file still growing).
    std::string contents;
    char piece[64 * 1024];
    // At the default limit, 64 full pieces make exactly 4 MB; the loop then reads once more, which
    // tells a file that just fits from a larger one.
    while (in && contents.size() <= limit) {
        in.read(piece, sizeof piece);
        contents.append(piece, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets only the eof and fail bits; the bad bit means a real read error, and
    // the partial contents are dropped.
    if (in.bad()) {
        return std::nullopt;
    }
    if (contents.size() > limit) {
        warningLog("files: %s is larger than %zu bytes and is not read", path.c_str(), limit);
        return std::nullopt;
    }
    return contents;
}

} // namespace engine
