// An axis-aligned rectangle: position (top-left) and size, y pointing down.
#pragma once

#include "engine/geom/vec2.h"

#include <algorithm>

namespace qm {

// Holds a rectangle as a corner and a size and works out the other edges on demand, so they cannot
// fall out of step. Intersection and merging compare edges and turn the result back into a size.
// Sizes are not checked: a negative one puts right before left, and has_area then says no.
struct Rect2 {
    Vec2 position;
    Vec2 size;

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : position(x, y), size(w, h) {}

    constexpr float x() const { return position.x; }
    constexpr float y() const { return position.y; }
    constexpr float w() const { return size.x; }
    constexpr float h() const { return size.y; }
    constexpr float left() const { return position.x; }
    constexpr float top() const { return position.y; }
    constexpr float right() const { return position.x + size.x; }
    constexpr float bottom() const { return position.y + size.y; }
    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    constexpr bool operator==(const Rect2&) const = default;

    // Half-open on the right and bottom edges, as hit tests need.
    constexpr bool contains(Vec2 p) const { return p.x >= left() && p.y >= top() && p.x < right() && p.y < bottom(); }
    constexpr bool intersects(const Rect2& o) const
    {
        // Strict comparisons, so rectangles sharing only an edge do not intersect: 0..10 and
        // 10..20 fail on 10 < 10.
        return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
    }
    constexpr Rect2 intersection(const Rect2& o) const
    {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Keeps the size from going negative: 0..10 and 15..20 give l = 15, r = 10 and so a zero
        // size at 15.
        if (r <= l || b <= t)
            return Rect2(l, t, 0, 0);
        return Rect2(l, t, r - l, b - t);
    }
    constexpr Rect2 merged(const Rect2& o) const
    {
        // A rectangle without area still counts here, and its position can stretch the result.
        float l = std::min(left(), o.left()), t = std::min(top(), o.top());
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return Rect2(l, t, r - l, b - t);
    }
    // Each side moves by the amount, hence twice for the size. A negative amount shrinks, even
    // past zero: width 10 grown by −6 gives −2.
    constexpr Rect2 grown(float by) const { return Rect2(position - Vec2(by, by), size + Vec2(2 * by, 2 * by)); }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
};

} // namespace qm
