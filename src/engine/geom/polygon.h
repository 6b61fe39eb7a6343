// Polygon: plain geometry on point lists (design units or pixels, y down). A polygon is a
// closed list of points: the last point joins the first.
#pragma once

#include "engine/geom/vec2.h"

#include <array>
#include <span>
#include <vector>

namespace qm {

class Polygon {
public:
    // Even-odd rule; fewer than 3 points contain nothing.
    static bool contains(std::span<const Vec2> polygon, Vec2 point);
    // Distance from `point` to the segment a–b. A segment shorter than about 0.03 counts
    // as that long, so a repeated point never divides by zero.
    static float distance_to_segment(Vec2 point, Vec2 a, Vec2 b);
    // Distance from `point` to the polygon's outline, the closing edge included (also for
    // points inside). A single point gives the distance to it; no points give infinity.
    static float distance_to_outline(std::span<const Vec2> polygon, Vec2 point);
    // Shoelace area: positive when the points run clockwise on screen (y down).
    static float signed_area(std::span<const Vec2> polygon);

    // Triangles covering a simple polygon of either winding, as index triples into the
    // given points, found by ear clipping in a fixed order (the same input always gives the
    // same triangles). Repeated and collinear points are dropped first. Self-intersecting
    // input gives some triangles and always terminates.
    static std::vector<std::array<int, 3>> triangulate(std::span<const Vec2> polygon);

    // The convex hull, clockwise on screen, starting at the leftmost (then topmost) point;
    // collinear points on the hull are left out.
    static std::vector<Vec2> convex_hull(std::span<const Vec2> points);

    // Douglas–Peucker: drops points closer than `epsilon` to the simplified line. A closed
    // polygon is simplified as a loop and keeps at least 3 points when it had them.
    static std::vector<Vec2> simplify(std::span<const Vec2> points, float epsilon, bool closed);
};

} // namespace qm
