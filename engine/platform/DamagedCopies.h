#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace engine {

// How many kept copies of one damaged file are left at most; older ones are removed.
inline constexpr int kKeptDamagedCopies = 3;

// Moves a file that cannot be read out of the way of the next save, under a name that never
// replaces an older copy: "<file>.damaged-<UTC date>-<UTC time>" at `wallSeconds`, with "-2", "-3",
// ... when that name is taken. Then removes the oldest copies of that file ("<file>.damaged*",
// oldest first by name) beyond kKeptDamagedCopies. The copy's path, or std::nullopt with `error`
// set when the file could not be moved.
std::optional<std::filesystem::path> keepDamagedCopy(const std::filesystem::path& file, double wallSeconds,
                                                     std::error_code& error);

} // namespace engine
