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

// Tests only: make the next atomic writes fail after this many bytes, as a full disk would.
// std::nullopt turns the fault off.
void setAtomicWriteFaultForTesting(std::optional<size_t> failAfterBytes);

} // namespace engine
