// Small drawing helpers of the overload screen's painter: its colours, soft pools of light,
// shadowed strokes, arrowheads and pictures scaled to cover a frame.
#pragma once

#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "ui/chapter_design.h"

#include <algorithm>
#include <cmath>

namespace qm::overload_art {

constexpr float PI = 3.14159265f;

constexpr Color COPPER = ChapterDesign::COPPER;
constexpr Color DARK_COPPER = ChapterDesign::DARK_COPPER;
constexpr Color COPPER_LIT = Color::hex("#d19a62");
constexpr Color TWINE = Color::hex("#c7a56d");
constexpr Color TWINE_DARK = Color::hex("#7d6240");
constexpr Color STEEL = Color::hex("#8f9894");
constexpr Color STEEL_DARK = Color::hex("#3b4240");
constexpr Color NEEDLE_BLACK = Color::hex("#0b0c0d");
constexpr Color FILM_LIGHT = Color::hex("#d6c49e");
constexpr Color FILM_EDGE = Color::hex("#8c7b5c");
constexpr Color FILM_HOLE = Color::hex("#1b1a17");
constexpr Color MEMORY_GROUND = Color::hex("#14181a");
constexpr Color MEMORY_INK = Color::hex("#b9ab8c");
constexpr Color LAMP = Color::hex("#d3a367");

inline Color black(float alpha) { return Color(0, 0, 0, alpha); }

inline Vec2 polar(Vec2 centre, float radius, float angle)
{
    return centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
}

// A soft round pool of light: a fan of triangles from `colour` at the centre to clear.
inline void glow(Canvas& canvas, Vec2 centre, float radius, Color colour, int segments = 24)
{
    const Color edge = colour.with_alpha(0.0f);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * PI * i / segments, a1 = 2 * PI * (i + 1) / segments;
        const Vec2 points[3] = {centre, polar(centre, radius, a0), polar(centre, radius, a1)};
        const Color colours[3] = {colour, edge, edge};
        canvas.draw_polygon(points, colours);
    }
}

// A band fading from `from` at its top edge to `to` at its bottom edge.
inline void gradient(Canvas& canvas, Rect2 box, Color from, Color to)
{
    const Vec2 points[4] = {box.position, Vec2(box.right(), box.top()), Vec2(box.right(), box.bottom()),
                            Vec2(box.left(), box.bottom())};
    const Color colours[4] = {from, from, to, to};
    canvas.draw_polygon(points, colours);
}

// A smooth stroke with its shadow below and to the right.
inline void shadowed_line(Canvas& canvas, Vec2 a, Vec2 b, Color colour, float width, Vec2 shadow = Vec2(3, 4))
{
    canvas.draw_line(a + shadow, b + shadow, black(0.45f * colour.a), width + 1.0f, true);
    canvas.draw_line(a, b, colour, width, true);
}

// A filled arrowhead whose tip lies at `tip`, pointing along `direction`.
inline void arrowhead(Canvas& canvas, Vec2 tip, Vec2 direction, float length, float half_width, Color colour)
{
    float l = direction.length();
    if (l <= 0.0f)
        return;
    Vec2 d = direction * (1.0f / l), across(-d.y, d.x);
    Vec2 base = tip - d * length;
    const Vec2 points[3] = {tip, base + across * half_width, base - across * half_width};
    canvas.draw_polygon(points, colour);
}

// The part of a picture that covers a frame of the given aspect, centred.
inline Rect2 cover_source(const Texture& texture, Vec2 frame)
{
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    if (tw <= 0 || th <= 0 || frame.x <= 0 || frame.y <= 0)
        return Rect2();
    float aspect = frame.x / frame.y;
    if (tw / th > aspect) {
        float w = th * aspect;
        return Rect2((tw - w) / 2, 0, w, th);
    }
    float h = tw / aspect;
    return Rect2(0, (th - h) / 2, tw, h);
}

inline float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

} // namespace qm::overload_art
