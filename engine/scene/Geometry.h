/*
 * Supplies the small value types for positions, sizes, rectangles and colours that the scene graph
 * calculates with. They are plain values without shared state, and their operators return new
 * values except for the compound assignments. Rect stores a corner and a size and derives its
 * other edges from them; its containment, overlap and union code works on those edges. Colour
 * channels are 8 bits wide and default to white, fully opaque where there is an alpha.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// A point or a direction in points. The screen's origin is its bottom-left corner and y goes up.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    // Compares the floats exactly, without a tolerance, so two positions reached by different
    // arithmetic may differ by a rounding error.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const;
    float distance(Vec2 other) const { return (*this - other).length(); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}

    constexpr Size operator*(float factor) const { return {width * factor, height * factor}; }
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle: `origin` is its bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Vec2 originValue, Size sizeValue) : origin(originValue), size(sizeValue) {}
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges count as inside, so a tap on a button's border still hits it.
    constexpr bool containsPoint(Vec2 point) const {
        // A negative width or height puts the maximum below the minimum, so such a rectangle
        // contains no point.
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& other) const {
        // Two rectangles are apart when one ends before the other begins on either axis. The
        // comparisons are strict, so touching counts: x ranges 0..10 and 10..20 intersect.
        return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
                 other.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    constexpr Rect unionWithRect(const Rect& other) const {
        // An empty rectangle still counts as a point. Joining a default Rect with (10, 10, 5, 5)
        // gives (0, 0, 15, 15), so start a running union from the first real rectangle.
        const float minX = std::min(getMinX(), other.getMinX());
        const float minY = std::min(getMinY(), other.getMinY());
        const float maxX = std::max(getMaxX(), other.getMaxX());
        const float maxY = std::max(getMaxY(), other.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B&) const = default;

    // Only declared here, because the class is still incomplete at this point and cannot yet hold
    // a constexpr object of its own type.
    static const Color3B kWhite;
    static const Color3B kBlack;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(Color3B rgb, uint8_t alpha) : r(rgb.r), g(rgb.g), b(rgb.b), a(alpha) {}
    constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4B&) const = default;
};

// Being inline, the definition may appear in each source file that includes the header and still
// be one object.
inline constexpr Color3B Color3B::kWhite{255, 255, 255};
inline constexpr Color3B Color3B::kBlack{0, 0, 0};

} // namespace engine
