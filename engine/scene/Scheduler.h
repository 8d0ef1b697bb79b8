#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

// Timers, each owned by a target object (usually a node) and named by a key unique per target.
// A timer with interval 0 runs every frame with the frame's dt; one with an interval runs every
// `interval` seconds, keeping its phase (a frame that crosses two intervals calls it twice).
// Timers may be added or removed from inside a timer call-back: additions first run on the next
// frame, removals take effect at once.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // Calls `callback` 1 + `repeat` times (kRepeatForever: until unscheduled); the first call comes
    // after `delay` seconds when delay > 0, else after one interval. Replaces a timer of the same
    // key and target.
    void schedule(Callback callback, const void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    void update(double dt);

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        double interval;
        double untilNext;
        unsigned remainingCalls; // kRepeatForever: no limit
        bool paused;
        bool removed;
    };
    // The live timer of `key` and `target`, or null; one body for the const and non-const lookups.
    template <typename Self>
    static auto findIn(Self& self, const std::string& key, const void* target)
        -> decltype(&self.timers_.front());
    Timer* find(const std::string& key, const void* target);
    void markRemoved(Timer& timer);
    void compact();

    std::deque<Timer> timers_;
    std::unordered_map<const void*, size_t> countByTarget_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

} // namespace engine
