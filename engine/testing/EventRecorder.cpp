/*
 * Hooks into a director's custom event dispatcher and notification center and keeps the names they
 * report in two lists, which outlast detaching.
 */
#include "engine/testing/EventRecorder.h"

#include "engine/events/CustomEventDispatcher.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"

namespace engine {

void EventRecorder::attach(Director& director) {
    // Unhooks the earlier director first; once director_ is overwritten, detach could no longer
    // reach its hooks.
    detach();
    director_ = &director;
    director.customEvents().setDispatchHook(
        [this](const std::string& name) { customEvents_.push_back(name); });
    director.notifications().setPostHook([this](const std::string& name) { notifications_.push_back(name); });
}

void EventRecorder::detach() {
    if (director_ != nullptr) {
        director_->customEvents().setDispatchHook({});
        director_->notifications().setPostHook({});
        director_ = nullptr;
    }
}

void EventRecorder::clear() {
    customEvents_.clear();
    notifications_.clear();
}

} // namespace engine
