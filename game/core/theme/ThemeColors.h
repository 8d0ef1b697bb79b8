#pragma once

#include <cstdint>

// Colours of the theme table, as bytes.
struct RgbColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const RgbColor&) const = default;
};

struct RgbaColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const RgbaColor&) const = default;
};
