#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Finds assets and owns the writable directory.
//
// A relative name is looked up in each search path in order, then in the asset root itself; the
// first existing file wins. Relative search paths are taken relative to the asset root. An absolute
// name is used as it stands.
class FileUtils {
public:
    // The environment variable that overrides the writable directory (tests, portable installs).
    static constexpr const char* kWritableDirVariable = "SIXFOLD_DATA_DIR";

    // A relative writable directory is made absolute here, once: every path into it stays valid
    // whatever the working directory becomes, and is never mistaken for an asset name.
    FileUtils(std::filesystem::path assetRoot, std::filesystem::path writableDir);

    const std::filesystem::path& assetRoot() const { return assetRoot_; }
    void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    void addSearchPath(std::string path) { searchPaths_.push_back(std::move(path)); }
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of an existing file, or std::nullopt when no search path has it.
    std::optional<std::filesystem::path> fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const { return fullPathForFilename(name).has_value(); }
    // The whole file as bytes; std::nullopt when it is missing or unreadable.
    std::optional<std::string> getContents(std::string_view name) const;

    // The directory for the player's files; created on construction.
    const std::filesystem::path& writablePath() const { return writableDir_; }
    // Writes a file of the writable directory atomically (see writeFileAtomically).
    bool writeWritableFile(std::string_view name, std::string_view data) const;

    // The writable directory to use: the flag's value when given, else the environment variable,
    // else `platformDefault`.
    static std::filesystem::path chooseWritableDir(const std::optional<std::string>& flagValue,
                                                   const std::filesystem::path& platformDefault);

private:
    std::filesystem::path assetRoot_;
    std::filesystem::path writableDir_;
    std::vector<std::string> searchPaths_;
};

// The largest file read whole. Everything the game reads whole is a small text (tables, layouts,
// atlases, the player's documents); a bigger file is damaged or hostile and is not read, so that it
// cannot take the memory.
inline constexpr size_t kWholeFileLimit = 4 * 1024 * 1024;

// Reads a whole file by its path; std::nullopt when it cannot be read or is larger than `limit`
// bytes (logged).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, size_t limit = kWholeFileLimit);

} // namespace engine
