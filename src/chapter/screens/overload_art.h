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
constexpr Color RECORD_DISC = Color::hex("#0c1113");
constexpr Color RECORD_RIM = Color::hex("#2a3533");
constexpr Color SWELL_GROOVE = Color::hex("#18231f");
constexpr Color SWELL_GROOVE_LIT = Color::hex("#22302c");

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

// A colour's 0xRRGGBB, for a screen shader's integer uniform.
inline int rgb_bits(Color c)
{
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// The body of one of the swell's ghost records: its dark disc, the rim and the grooves (one
// every 9 units from 8 inside the edge to 5 outside the label, every fourth from the second
// lit), faded by the canvas's modulate. Fourteen of them overlap, so they are drawn by the
// screen shader swell_record, one rectangle each, instead of twenty-odd stroked rings. The
// grooves are true circles, so the body looks the same at every turn of the record.
inline void swell_record_body(Canvas& canvas, Vec2 centre, float radius)
{
    float label = 0.23f * radius;
    int rings = 0;
    for (float r = radius - 8; r > label + 5; r -= 9)
        ++rings;
    float unit = canvas.pixel_scale();
    // The sides of the polygon Canvas::draw_circle gives the disc.
    int sides = Canvas::circle_segments(radius * unit);
    const ShaderUniform uniforms[] = {
        ShaderUniform::f("radius", radius * unit),
        ShaderUniform::f("unit", unit),
        ShaderUniform::integer("rings", rings),
        ShaderUniform::f("disc_side", 2 * PI / sides),
        ShaderUniform::f("disc_inner", radius * unit * std::cos(PI / sides)),
        ShaderUniform::integer("disc_rgb", rgb_bits(RECORD_DISC)),
        ShaderUniform::integer("rim_rgb", rgb_bits(RECORD_RIM)),
        ShaderUniform::integer("groove_rgb", rgb_bits(SWELL_GROOVE)),
        ShaderUniform::integer("lit_rgb", rgb_bits(SWELL_GROOVE_LIT)),
    };
    // The disc and the rim's outer fringe, which passes the disc's edge by up to a pixel
    // less one and a half units.
    float reach = radius + std::max(1.0f, 1.0f / std::max(unit, 0.01f));
    canvas.draw_shader_rect("swell_record", Rect2(centre - Vec2(reach, reach), Vec2(2 * reach, 2 * reach)), uniforms);
}

inline float clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

} // namespace qm::overload_art
