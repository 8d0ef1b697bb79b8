#include "engine/platform/DamagedCopies.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <utility>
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

// A kept copy's place in time: its stamp, then its number within that second (1 for none). The
// copy of an older version, without a stamp, is the oldest.
struct CopyAge {
    std::string stamp;
    long long number = 1;
    bool operator<(const CopyAge& other) const {
        return stamp != other.stamp ? stamp < other.stamp : number < other.number;
    }
};

std::optional<CopyAge> ageOf(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    std::string rest = name.substr(prefix.size());
    if (rest.empty()) {
        return CopyAge{};
    }
    // "-<date>-<time>" or "-<date>-<time>-<number>"
    CopyAge age;
    const size_t stampLength = std::string("-YYYYMMDD-HHMMSS").size();
    age.stamp = rest.substr(0, stampLength);
    if (rest.size() > stampLength + 1 && rest[stampLength] == '-') {
        const std::string digits = rest.substr(stampLength + 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 18) {
            age.number = std::stoll(digits);
        }
    }
    return age;
}

std::vector<std::pair<CopyAge, std::filesystem::path>> copiesOf(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".damaged";
    std::vector<std::pair<CopyAge, std::filesystem::path>> copies;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (const auto age = ageOf(entry.path().filename().string(), prefix)) {
            copies.emplace_back(*age, entry.path());
        }
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

void removeOldestCopies(const std::filesystem::path& file) {
    const auto copies = copiesOf(file);
    std::error_code error;
    for (size_t at = 0; at + kKeptDamagedCopies < copies.size(); ++at) {
        std::filesystem::remove(copies[at].second, error);
    }
}

} // namespace

std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& file, double wallSeconds,
                                                     std::error_code& error) {
    const std::string stamp = "-" + stampOf(wallSeconds);
    const std::string base = file.string() + ".damaged" + stamp;
    // Numbered after every copy of the same second, so the newest is always the last in time.
    long long number = 1;
    for (const auto& [age, path] : copiesOf(file)) {
        if (age.stamp == stamp) {
            number = std::max(number, age.number + 1);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt, ++number) {
        const std::filesystem::path copy = number == 1 ? base : base + "-" + std::to_string(number);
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
