#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times add up in floating point; a timer due within a microsecond counts as due.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

void Scheduler::schedule(Callback callback, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback) {
        return;
    }
    // The old timer may be the one running now, so it is marked, not overwritten.
    if (Timer* existing = find(key, target)) {
        markRemoved(*existing);
    }
    // An interval too short to tell from zero runs every frame rather than many times a frame.
    const double every = interval > kTimeEpsilon ? static_cast<double>(interval) : 0.0;
    timers_.push_back(Timer{std::move(callback), target, key, every,
                            delay > 0.0f ? static_cast<double>(delay) : every,
                            repeat == kRepeatForever ? kRepeatForever : repeat + 1u, paused, false});
    ++countByTarget_[target];
}

template <typename Self>
auto Scheduler::findIn(Self& self, const std::string& key, const void* target)
    -> decltype(&self.timers_.front()) {
    if (!self.countByTarget_.contains(target)) {
        return nullptr;
    }
    for (auto& timer : self.timers_) {
        if (!timer.removed && timer.target == target && timer.key == key) {
            return &timer;
        }
    }
    return nullptr;
}

Scheduler::Timer* Scheduler::find(const std::string& key, const void* target) {
    return findIn(*this, key, target);
}

void Scheduler::markRemoved(Timer& timer) {
    timer.removed = true;
    needsCompaction_ = true;
    const auto count = countByTarget_.find(timer.target);
    if (--count->second == 0) {
        countByTarget_.erase(count);
    }
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* timer = find(key, target)) {
        markRemoved(*timer);
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Timer& timer : timers_) {
        if (!timer.removed && timer.target == target) {
            markRemoved(timer);
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findIn(*this, key, target) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) {
            timer.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const void* target) {
    if (!countByTarget_.contains(target)) {
        return;
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) {
            timer.paused = false;
        }
    }
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Timers added by call-backs are appended and wait for the next frame; a deque keeps the
    // references below valid while that happens.
    const size_t count = timers_.size();
    for (size_t index = 0; index < count; ++index) {
        Timer& timer = timers_[index];
        if (timer.removed || timer.paused) {
            continue;
        }
        timer.untilNext -= dt;
        while (!timer.removed && !timer.paused && timer.untilNext <= kTimeEpsilon) {
            timer.callback(static_cast<float>(timer.interval > 0.0 ? timer.interval : dt));
            if (timer.removed) {
                break;
            }
            if (timer.remainingCalls != kRepeatForever && --timer.remainingCalls == 0) {
                markRemoved(timer);
                break;
            }
            if (timer.interval <= 0.0) {
                // An every-frame timer runs once a frame, however long the frame.
                timer.untilNext = 0.0;
                break;
            }
            timer.untilNext += timer.interval;
        }
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    if (!needsCompaction_ || updating_) {
        return;
    }
    std::erase_if(timers_, [](const Timer& timer) { return timer.removed; });
    needsCompaction_ = false;
}

} // namespace engine
