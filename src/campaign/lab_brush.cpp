// LabBrush: smooth fills, glows, gradients, shadows and grain for the lab's art.
#include "campaign/lab_brush.h"

#include "engine/draw/canvas.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace qm {
namespace {

// Stateless strokes that turn simple shapes into canvas calls. The solid fills hide the canvas's
// hard edges by drawing the shape and then stroking its rim in the same colour with antialiasing;
// gradients and glows instead give each polygon corner a colour and let the canvas blend between
// them. The plain strokes pass straight through with antialiasing switched on. Nothing is kept
// between calls, so the caller's order alone decides what covers what.
constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
constexpr int GLOW_SEGMENTS = 28;
constexpr float EDGE = 1.0f; // design units of the feathered rim

} // namespace

void LabBrush::disc(Canvas& canvas, Vec2 centre, float radius, Color color)
{
    if (radius <= 0 || color.a <= 0)
        return;
    // Fill and rim share a radius half a rim short, so the stroke's outer edge lands on the
    // requested radius: for 10, the rim spans 9 to 10.
    canvas.draw_circle(centre, radius - EDGE * 0.5f, color);
    canvas.draw_circle_outline(centre, radius - EDGE * 0.5f, color, EDGE, true);
}

void LabBrush::box(Canvas& canvas, Rect2 rect, Color color, float radius)
{
    if (!rect.has_area() || color.a <= 0)
        return;
    canvas.draw_rect(rect, color, radius);
    // Only rounded boxes get the rim; square ones have straight horizontal and vertical sides and
    // are left as filled.
    if (radius > 0)
        canvas.draw_rect_outline(rect, color, EDGE, radius, true);
}

void LabBrush::polygon(Canvas& canvas, std::span<const Vec2> points, Color color)
{
    // Fewer than three points enclose no area, so nothing is drawn.
    if (points.size() < 3 || color.a <= 0)
        return;
    canvas.draw_polygon(points, color);
    // The stroke is centred on the outline, so the shape reaches half a unit beyond its points.
    canvas.draw_polyline(points, color, EDGE, true, true);
}

void LabBrush::line(Canvas& canvas, Vec2 from, Vec2 to, Color color, float width)
{
    canvas.draw_line(from, to, color, width, true);
}

void LabBrush::ring(Canvas& canvas, Vec2 centre, float radius, Color color, float width)
{
    canvas.draw_circle_outline(centre, radius, color, width, true);
}

void LabBrush::arc(Canvas& canvas, Vec2 centre, float radius, float from, float to, Color color, float width)
{
    // About one point every 6 units of arc, at least a handful.
    int points = std::max(6, static_cast<int>(std::abs(to - from) * radius / 6.0f));
    canvas.draw_arc(centre, radius, from, to, points, color, width, true);
}

void LabBrush::outline(Canvas& canvas, Rect2 rect, Color color, float width, float radius)
{
    canvas.draw_rect_outline(rect, color, width, radius, true);
}

void LabBrush::glow(Canvas& canvas, Vec2 centre, float radius, Color color)
{
    if (radius <= 0 || color.a <= 0)
        return;
    // A fan of thin triangles, the centre at full colour and the rim clear.
    const Color clear(color.r, color.g, color.b, 0.0f);
    const std::array<Color, 3> shades = {color, clear, clear};
    for (int i = 0; i < GLOW_SEGMENTS; ++i) {
        // Each triangle ends at the angle where the next begins, and the last ends on a full turn,
        // so the fan closes without a gap.
        float a0 = TAU * static_cast<float>(i) / GLOW_SEGMENTS, a1 = TAU * static_cast<float>(i + 1) / GLOW_SEGMENTS;
        const std::array<Vec2, 3> fan = {centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                                         centre + Vec2(std::cos(a1), std::sin(a1)) * radius};
        canvas.draw_polygon(fan, shades);
    }
}

void LabBrush::vertical(Canvas& canvas, Rect2 rect, Color top, Color bottom)
{
    if (!rect.has_area())
        return;
    const std::array<Vec2, 4> corners = {rect.position, Vec2(rect.right(), rect.top()), rect.end(),
                                         Vec2(rect.left(), rect.bottom())};
    // Shades pair with corners by index, clockwise from the top left; reordering one array without
    // the other twists the gradient.
    const std::array<Color, 4> shades = {top, top, bottom, bottom};
    canvas.draw_polygon(corners, shades);
}

void LabBrush::horizontal(Canvas& canvas, Rect2 rect, Color left, Color right)
{
    if (!rect.has_area())
        return;
    const std::array<Vec2, 4> corners = {rect.position, Vec2(rect.right(), rect.top()), rect.end(),
                                         Vec2(rect.left(), rect.bottom())};
    // The left colour belongs to the first and last corners, the right one to the two between.
    const std::array<Color, 4> shades = {left, right, right, left};
    canvas.draw_polygon(corners, shades);
}

void LabBrush::shadow(Canvas& canvas, Rect2 rect, Vec2 offset, float spread, float alpha, float radius)
{
    // Four widening layers, each a little fainter: a soft edge without a blur pass.
    constexpr int LAYERS = 4;
    Rect2 base(rect.position + offset, rect.size);
    // All four layers have the same alpha; the softness comes from how many overlap. With a spread
    // of 8 they reach 8, 6, 4 and 2 units out, so the outermost band has one layer and the middle
    // has four. At alpha 0.4 each layer is 0.1 and the middle builds up to about 0.34. The corner
    // radius grows with each layer to keep the corners concentric.
    for (int i = LAYERS; i >= 1; --i) {
        float grow = spread * static_cast<float>(i) / LAYERS;
        canvas.draw_rect(base.grown(grow), Color(0, 0, 0, alpha / LAYERS), radius + grow);
    }
}

void LabBrush::grain(Canvas& canvas, Vec2 start, float width, float wave, int seed, Color color, float line_width)
{
    constexpr int POINTS = 12;
    std::array<Vec2, POINTS> points;
    float phase = static_cast<float>(seed) * 1.7f;
    for (int i = 0; i < POINTS; ++i) {
        // Dividing by one less than the count puts the last point exactly at the full width.
        float k = static_cast<float>(i) / (POINTS - 1);
        // The two weights add up to 1, so the line stays within `wave` of its start height. The
        // phase depends only on the seed, so the same seed gives the same line at every draw and
        // the grain does not flicker.
        float y = wave * (std::sin(k * 5.1f + phase) * 0.7f + std::sin(k * 11.3f + phase * 2.3f) * 0.3f);
        points[static_cast<std::size_t>(i)] = start + Vec2(width * k, y);
    }
    canvas.draw_polyline(points, color, line_width, true, false);
}

} // namespace qm
