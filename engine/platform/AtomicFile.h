#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Replaces `target` with `data` so that a crash or a failing write leaves either the old file or the
// new one, never a mix: the bytes go to a temporary file beside it, are flushed to disk, and the
// temporary file is renamed over the target. Returns false (and leaves the target as it was) on any
// failure.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view data);

// Removes the temporary files that atomic writes of other, ended runs left in `directory` (a run
// killed between writing and renaming leaves "<file>.tmp.<pid>.<n>"); those of running processes
// are kept. Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& directory);

// Tests only: make the next atomic writes fail after this many bytes, as a full disk would.
// std::nullopt turns the fault off.
void setAtomicWriteFaultForTesting(std::optional<size_t> failAfterBytes);

} // namespace engine
