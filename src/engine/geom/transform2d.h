// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <cmath>

namespace qm {

// Maps points and rectangles through a 2×2 matrix and a translation, starting as the identity. The
// pairs (a, b) and (c, d) are where the unit x and y vectors land. Products chain transforms into
// one, and points take the translation while apply_vector leaves it out.
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Transform2D identity() { return {}; }
    static constexpr Transform2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform2D scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Transform2D rotation(float radians)
    {
        // With y down a positive angle turns clockwise on screen: a quarter turn takes (1,0) to
        // about (0,1).
        float co = std::cos(radians), si = std::sin(radians);
        return {co, si, -si, co, 0, 0};
    }

    // (this * o) applies o first, then this.
    constexpr Transform2D operator*(const Transform2D& o) const
    {
        // The other translation passes through this matrix before tx and ty are added: translation
        // (10,0) * scaling (2,2) sends (1,1) to (12,2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float determinant() const { return a * d - b * c; }
    constexpr Transform2D inverse() const
    {
        float det = determinant();
        // A zero determinant has no inverse, and the identity is returned in its place.
        if (det == 0)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // Undoes the translation in the inverse's own scale: scaling 2 with tx 6 gives ia 0.5 and
        // tx −3, so 8 goes back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    constexpr Vec2 origin() const { return {tx, ty}; }
    // Lengths of the two matrix columns, so mirroring is lost: scaling (−2,3) reports (2,3).
    Vec2 scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
    constexpr bool is_axis_aligned() const { return b == 0 && c == 0; }
    // Bounding box of a transformed rectangle.
    Rect2 apply(const Rect2& r) const
    {
        // All four corners are needed, since under rotation any of them can be the outermost.
        Vec2 p0 = apply(r.position), p1 = apply(Vec2(r.right(), r.top()));
        Vec2 p2 = apply(Vec2(r.left(), r.bottom())), p3 = apply(r.end());
        float l = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        float t = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        float rr = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        float bb = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return Rect2(l, t, rr - l, bb - t);
    }
    constexpr bool operator==(const Transform2D&) const = default;
};

} // namespace qm
