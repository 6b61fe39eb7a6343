// A 2D vector of floats: points and sizes in design units or pixels.
#pragma once

#include <cmath>

namespace qm {

// Provides vector arithmetic by value: the plain operators return new vectors and the compound
// ones change the left side. Multiplying or dividing two vectors works per component; dot and
// cross are the vector products. Angles are in radians from the x axis and grow clockwise on
// screen with y down.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison without tolerance; a vector holding NaN is not equal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies clockwise from this vector on screen: (1,0) with (0,1) gives 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    float distance_to(Vec2 o) const { return (*this - o).length(); }
    Vec2 normalized() const
    {
        float l = length();
        // A zero vector has no direction and comes back as zero rather than being divided by zero.
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    Vec2 rotated(float radians) const
    {
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    float angle() const { return std::atan2(y, x); }
    static Vec2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
    // t is not clamped: from 2 to 6, t = 1.5 gives 8.
    static constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

} // namespace qm
