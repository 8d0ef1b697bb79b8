#include "engine/platform/DamagedCopies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string stampOf(double wallSeconds) {
    const auto seconds = static_cast<std::time_t>(wallSeconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// Renames without ever replacing `to`; false with errno EEXIST when `to` is taken.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: check, then rename (nothing else writes these names).
    std::error_code error;
    if (std::filesystem::exists(to, error)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void removeOldestCopies(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".damaged";
    std::vector<std::filesystem::path> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix)) {
            copies.push_back(entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    for (size_t at = 0; at + kKeptDamagedCopies < copies.size(); ++at) {
        std::filesystem::remove(copies[at], error);
    }
}

} // namespace

std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& file, double wallSeconds,
                                                     std::error_code& error) {
    const std::string base = file.string() + ".damaged-" + stampOf(wallSeconds);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::filesystem::path copy = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (renameNoReplace(file, copy)) {
            error.clear();
            removeOldestCopies(file);
            return copy;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
}

} // namespace engine
