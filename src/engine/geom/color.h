// An RGBA colour with float channels in 0..1, not premultiplied (the renderer premultiplies).
#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    // "#rrggbb" or "#rrggbbaa" (the leading # optional); white on malformed input.
    static constexpr Color hex(std::string_view text)
    {
        if (!text.empty() && text[0] == '#')
            text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8)
            return {};
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < text.size() / 2; ++i) {
            int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
            if (hi < 0 || lo < 0)
                return {};
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    static constexpr Color rgba8(int r, int g, int b, int a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr bool operator==(const Color&) const = default;

    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies the alpha (opacity of a fading control or a translucent stroke).
    constexpr Color faded(float factor) const { return {r, g, b, a * factor}; }
    // Lerp towards white by `amount` (0..1), alpha kept.
    constexpr Color lightened(float amount) const
    {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
    }
    // Lerp towards black by `amount` (0..1), alpha kept.
    constexpr Color darkened(float amount) const { return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a}; }
    static constexpr Color lerp(Color x, Color y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Channel-wise product (modulate).
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

namespace colors {
inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};
inline constexpr Color TRANSPARENT{0, 0, 0, 0};
} // namespace colors

} // namespace qm
