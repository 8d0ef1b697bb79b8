#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A uniform 32-bit random source, handed to whoever draws. Game code never calls rand().
class Random {
public:
    virtual ~Random() = default;
    virtual uint32_t next() = 0;
    // An index into a list of `count` entries: the number modulo the count. `count` must not be 0.
    uint32_t below(uint32_t count) { return next() % count; }
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(uint32_t seed) : generator_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(generator_()); }

private:
    std::mt19937 generator_;
};

} // namespace engine
