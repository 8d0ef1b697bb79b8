/*
 * Filters names through a capped set so a caller can log each once.
 */
#include "engine/core/LogOnce.h"

#include "engine/core/Log.h"

namespace engine {

LogOnce::LogOnce(std::string what, size_t capacity) : what_(std::move(what)), capacity_(capacity) {}

bool LogOnce::first(std::string_view name) {
    if (names_.find(name) != names_.end()) {
        return false;
    }
    // With capacity 2, the third new name writes the one warning; later new names are refused
    // silently.
    if (names_.size() >= capacity_) {
        if (!full_) {
            full_ = true;
            warningLog("%s: more than %zu names, no further ones are logged", what_.c_str(), capacity_);
        }
        return false;
    }
    names_.emplace(name);
    return true;
}

} // namespace engine
