// Point-in-polygon, distances, ear clipping, convex hull and Douglas–Peucker.
#include "engine/geom/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// Answers geometric questions about point lists and builds triangles, hulls and thinned outlines
// from them, keeping no state between calls. Triangulation and the hull take their turning
// directions from cross3, while distance_to_segment serves both the outline distance and the
// Douglas–Peucker recursion. Triangulation works on a shrinking list of indices, so its triples
// still refer to the caller's points after some have been dropped. The hull and simplification
// return copies of points instead.
constexpr float MIN_SEGMENT_LENGTH_SQ = 0.001f;

// Twice the signed area of triangle o, a, b: positive when the turn is clockwise on screen, zero
// when the points are in line. For (0,0), (1,0), (1,1) it gives 1·1 − 0·1 = 1. Widening to double
// before subtracting keeps digits that float would round away.
double cross3(Vec2 o, Vec2 a, Vec2 b)
{
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Point in triangle, edges included (for the ear test).
bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double orientation)
{
    // Multiplying by orientation (+1 or −1) makes the inner side of each edge non-negative for
    // either winding, so one test serves both.
    double d1 = cross3(a, b, p) * orientation, d2 = cross3(b, c, p) * orientation, d3 = cross3(c, a, p) * orientation;
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Marks in keep the points strictly between first and last that must stay; the caller marks the
// two ends itself. With (0,0), (1,2), (2,0) and eps 1, the middle point lies 2 from the chord and
// is marked.
void douglas_peucker(std::span<const Vec2> pts, std::size_t first, std::size_t last, float eps, std::vector<char>& keep)
{
    if (last <= first + 1)
        return;
    // Starting below zero lets a point at distance 0 be picked, and the strict comparison keeps
    // the earliest of equal distances.
    float worst = -1.0f;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        float d = Polygon::distance_to_segment(pts[i], pts[first], pts[last]);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (worst > eps) {
        keep[at] = 1;
        // The split point ends one half and starts the other, so both are measured against chords
        // through a point that is kept.
        douglas_peucker(pts, first, at, eps, keep);
        douglas_peucker(pts, at, last, eps, keep);
    }
}

} // namespace

bool Polygon::contains(std::span<const Vec2> poly, Vec2 p)
{
    if (poly.size() < 3)
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[i], b = poly[j];
        // Counting an end on the ray's level as "not above" makes a ray through a vertex count one
        // crossing where the outline passes through. It also skips horizontal edges, so b.y - a.y
        // is not zero in the division below.
        if ((a.y > p.y) != (b.y > p.y)) {
            // The x where the edge meets the point's level. In a square from 0 to 4, the point
            // (1,2) has only the right edge's x = 4 beyond it: one flip, so inside.
            double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}

float Polygon::distance_to_segment(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 ab = b - a;
    float len_sq = std::max(ab.length_squared(), MIN_SEGMENT_LENGTH_SQ);
    // Clamping makes points beyond an end measure to that end. For a = (0,0), b = (10,0), p =
    // (13,4), t goes from 1.3 to 1 and the distance is 5.
    float t = std::clamp((p - a).dot(ab) / len_sq, 0.0f, 1.0f);
    return p.distance_to(a + ab * t);
}

float Polygon::distance_to_outline(std::span<const Vec2> poly, Vec2 p)
{
    if (poly.empty())
        return std::numeric_limits<float>::infinity();
    if (poly.size() == 1)
        return p.distance_to(poly[0]);
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < poly.size(); ++i)
        best = std::min(best, distance_to_segment(p, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

float Polygon::signed_area(std::span<const Vec2> poly)
{
    double sum = 0.0;
    // The modulo adds the closing edge. The square (0,0), (2,0), (2,2), (0,2) sums to 0 + 4 + 4 +
    // 0 = 8, an area of 4; an empty list gives 0.
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(sum / 2.0);
}

std::vector<std::array<int, 3>> Polygon::triangulate(std::span<const Vec2> poly)
{
    std::vector<std::array<int, 3>> out;
    // Indices of the points still in play. Points with a NaN or infinite coordinate never enter,
    // as the comparisons below could not place them.
    std::vector<int> idx;
    for (std::size_t i = 0; i < poly.size(); ++i)
        if (std::isfinite(poly[i].x) && std::isfinite(poly[i].y))
            idx.push_back(static_cast<int>(i));

    // Clean: repeated points, then collinear ones, until nothing changes.
    bool changed = true;
    while (changed && idx.size() >= 3) {
        changed = false;
        for (std::size_t k = 0; k < idx.size() && idx.size() >= 3; ++k) {
            Vec2 cur = poly[static_cast<std::size_t>(idx[k])];
            Vec2 next = poly[static_cast<std::size_t>(idx[(k + 1) % idx.size()])];
            Vec2 prev = poly[static_cast<std::size_t>(idx[(k + idx.size() - 1) % idx.size()])];
            // The cross product is base times height, so a limit proportional to the squared base
            // tests flatness regardless of size: with prev and next 100 apart, a height up to 1e-7
            // counts as flat. The floor covers prev and next coinciding.
            double scale = std::max(1e-6, static_cast<double>((next - prev).length_squared()));
            if ((cur - next).length_squared() < 1e-12f || std::abs(cross3(prev, cur, next)) <= 1e-9 * scale) {
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
                changed = true;
                // Tests the point that moved into this slot next. At k = 0 the unsigned value
                // wraps round and the loop's ++k brings it back to 0.
                --k;
            }
        }
    }
    if (idx.size() < 3)
        return out;

    std::vector<Vec2> pts;
    for (int i : idx)
        pts.push_back(poly[static_cast<std::size_t>(i)]);
    double orientation = signed_area(pts) >= 0 ? 1.0 : -1.0;

    auto at = [&](std::size_t k) { return poly[static_cast<std::size_t>(idx[k])]; };
    while (idx.size() > 3) {
        std::size_t n = idx.size();
        std::size_t chosen = n; // no ear yet
        std::size_t first_convex = n;
        for (std::size_t k = 0; k < n; ++k) {
            std::size_t kp = (k + n - 1) % n, kn = (k + 1) % n;
            Vec2 a = at(kp), b = at(k), c = at(kn);
            if (cross3(a, b, c) * orientation <= 0)
                continue; // reflex or flat
            // Remembered as the fallback in case no corner turns out to be a free ear.
            if (first_convex == n)
                first_convex = k;
            bool blocked = false;
            for (std::size_t m = 0; m < n && !blocked; ++m) {
                if (m == kp || m == k || m == kn)
                    continue;
                Vec2 q = at(m);
                // An outline may visit one position twice. As in_triangle includes the edges, such
                // a twin of a corner would otherwise block the ear.
                if (q == a || q == b || q == c)
                    continue;
                blocked = in_triangle(q, a, b, c, orientation);
            }
            if (!blocked) {
                chosen = k;
                break;
            }
        }
        // Self-intersecting input can leave no ear: clip the first convex corner (or the
        // first corner) anyway, so every round removes a point and the loop ends.
        if (chosen == n)
            chosen = first_convex != n ? first_convex : 0;
        std::size_t kp = (chosen + n - 1) % n, kn = (chosen + 1) % n;
        // Previous, tip, next: a convex ear keeps the winding of the input.
        out.push_back({idx[kp], idx[chosen], idx[kn]});
        idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(chosen));
    }
    // Each round took one point and gave one triangle, so n cleaned points end as n − 2 triangles.
    out.push_back({idx[0], idx[1], idx[2]});
    return out;
}

std::vector<Vec2> Polygon::convex_hull(std::span<const Vec2> points)
{
    std::vector<Vec2> p(points.begin(), points.end());
    // Ordering by x and then y puts equal points side by side, which std::unique needs. NaN
    // coordinates must not reach this sort, as they break the ordering it relies on.
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3)
        return p;
    // Monotone chain; with y down a positive cross product turns clockwise on screen.
    std::vector<Vec2> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Popping on zero as well as on a wrong turn is what leaves out collinear points.
        while (k >= 2 && cross3(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // Walks back from the second-last point to the first. The limit t protects the chain already
    // built, so this pass pops only points it added itself.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross3(hull[k - 2], hull[k - 1], p[i]) <= 0)
            --k;
        hull[k++] = p[i];
    }
    // The way back ends by pushing the starting point again; k - 1 cuts off that repeat.
    hull.resize(k - 1);
    return hull;
}

std::vector<Vec2> Polygon::simplify(std::span<const Vec2> pts, float epsilon, bool closed)
{
    if (pts.size() < 3)
        return std::vector<Vec2>(pts.begin(), pts.end());
    if (!closed) {
        std::vector<char> keep(pts.size(), 0);
        keep.front() = keep.back() = 1;
        douglas_peucker(pts, 0, pts.size() - 1, epsilon, keep);
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < pts.size(); ++i)
            if (keep[i])
                out.push_back(pts[i]);
        return out;
    }
    // A loop: anchor at point 0 and the point farthest from it, simplify both halves.
    std::size_t far = 0;
    // Starting at −1 makes far at least 1 even when all points coincide, so the two anchors are
    // different entries.
    float far_d = -1.0f;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        float d = (pts[i] - pts[0]).length_squared();
        if (d > far_d) {
            far_d = d;
            far = i;
        }
    }
    std::vector<Vec2> loop(pts.begin(), pts.end());
    // Repeating the first point lets the second half run back to the start; the copy loop below
    // stops one short of it.
    loop.push_back(pts[0]);
    std::vector<char> keep(loop.size(), 0);
    keep[0] = keep[far] = keep.back() = 1;
    douglas_peucker(loop, 0, far, epsilon, keep);
    douglas_peucker(loop, far, loop.size() - 1, epsilon, keep);
    std::vector<Vec2> out;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        if (keep[i])
            out.push_back(loop[i]);
    if (out.size() < 3) {
        // Keep a triangle: add the point farthest from the kept chord.
        std::size_t best = 0;
        float best_d = -1.0f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            float d = distance_to_segment(pts[i], pts[0], pts[far]);
            if (d > best_d) {
                best_d = d;
                best = i;
            }
        }
        // When no point leaves the chord, best stays 0 and the two anchors are returned alone.
        // Otherwise the extra point goes before or after far by its index, which keeps the
        // winding.
        if (best != 0 && best != far) {
            out = {pts[0]};
            if (best < far)
                out.insert(out.end(), {pts[best], pts[far]});
            else
                out.insert(out.end(), {pts[far], pts[best]});
        }
    }
    return out;
}

} // namespace qm
