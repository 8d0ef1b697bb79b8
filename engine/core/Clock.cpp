/*
 * Derives whole seconds and milliseconds from wallSeconds(), which each clock supplies.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

int64_t Clock::wholeSeconds() const { return static_cast<int64_t>(std::floor(wallSeconds())); }

// Works in whole microseconds: 1.2345678 s gives 1234567, then 1000 + 234 = 1234.
int64_t Clock::milliseconds() const {
    const auto micros = static_cast<int64_t>(std::floor(wallSeconds() * 1e6));
    return (micros / 1'000'000) * 1000 + (micros % 1'000'000) / 1000;
}

double SystemClock::wallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace engine
