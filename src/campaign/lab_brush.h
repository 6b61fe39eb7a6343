// LabBrush: the mechanism lab's painting strokes on top of the canvas: fills with a feathered
// edge, soft radial glows, gradients, drop shadows and wavy grain lines. The canvas fills
// shapes with hard edges; every fill here gets a one-pixel antialiased rim of its own colour,
// so the lab's art reads smooth at every window size. All in design units.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <span>

namespace qm {

class Canvas;

class LabBrush {
public:
    // A filled disc and a filled rectangle (rounded when `radius` > 0) with smooth edges.
    static void disc(Canvas& canvas, Vec2 centre, float radius, Color color);
    static void box(Canvas& canvas, Rect2 rect, Color color, float radius = 0.0f);
    // A filled simple polygon with smooth edges.
    static void polygon(Canvas& canvas, std::span<const Vec2> points, Color color);
    // Antialiased strokes.
    static void line(Canvas& canvas, Vec2 from, Vec2 to, Color color, float width = 1.0f);
    static void ring(Canvas& canvas, Vec2 centre, float radius, Color color, float width = 1.0f);
    static void arc(Canvas& canvas, Vec2 centre, float radius, float from, float to, Color color, float width = 1.0f);
    static void outline(Canvas& canvas, Rect2 rect, Color color, float width = 1.0f, float radius = 0.0f);
    // A radial glow: `color` at the centre fading to nothing at `radius`.
    static void glow(Canvas& canvas, Vec2 centre, float radius, Color color);
    // A rectangle shaded from `top` to `bottom` (or `left` to `right`).
    static void vertical(Canvas& canvas, Rect2 rect, Color top, Color bottom);
    static void horizontal(Canvas& canvas, Rect2 rect, Color left, Color right);
    // A soft shadow under `rect`, offset by `offset`, `spread` wide, darkest at `alpha`.
    static void shadow(Canvas& canvas, Rect2 rect, Vec2 offset, float spread, float alpha, float radius = 4.0f);
    // A gently waving grain line across `width` from `start`; `seed` picks its phase.
    static void grain(Canvas& canvas, Vec2 start, float width, float wave, int seed, Color color,
                      float line_width = 1.0f);
};

} // namespace qm
