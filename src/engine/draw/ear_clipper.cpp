// EarClipper: O(n²) ear cutting with a fallback fan when no ear is found (self-touching input).
#include "engine/draw/ear_clipper.h"

namespace qm {

namespace {
float signed_area(std::span<const Vec2> p)
{
    float a = 0;
    // `j` trails one behind `i` and starts at the last point, so the closing edge is summed too.
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a * 0.5f;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    // The corners must come in the ring's positive winding. Zero counts as inside, so a point on
    // an edge, or at the same position as a corner, also blocks the ear.
    float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}
} // namespace

bool EarClipper::triangulate(std::span<const Vec2> points, std::vector<std::uint32_t>& out)
{
    std::vector<std::uint32_t> ring;
    return triangulate(points, out, ring);
}

bool EarClipper::triangulate(std::span<const Vec2> points, std::vector<std::uint32_t>& out,
                             std::vector<std::uint32_t>& ring)
{
    std::size_t n = points.size();
    if (n < 3)
        return false;
    ring.resize(n);
    bool ccw = signed_area(points) > 0; // y down: positive area is clockwise on screen
    // Reversing a negative outline lets the tests below assume one winding; the entries stay
    // indices into `points`.
    for (std::size_t i = 0; i < n; ++i)
        ring[i] = static_cast<std::uint32_t>(ccw ? i : n - 1 - i);

    std::size_t guard = 0;
    // Each pass cuts one corner or returns. The square (0,0), (1,0), (1,1), (0,1) has area 1 and
    // keeps its order: corner 0 is cut as 3,0,1, which leaves 1,2,3 for the last triangle.
    while (ring.size() > 3 && guard < n * n) {
        bool cut = false;
        std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            std::uint32_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vec2 a = points[ia], b = points[ib], c = points[ic];
            if ((b - a).cross(c - b) <= 0)
                continue; // reflex or flat corner
            bool blocked = false;
            for (std::size_t k = 0; k < m && !blocked; ++k) {
                std::uint32_t ik = ring[k];
                if (ik == ia || ik == ib || ik == ic)
                    continue;
                blocked = inside_triangle(points[ik], a, b, c);
            }
            if (blocked)
                continue;
            out.insert(out.end(), {ia, ib, ic});
            // Removing the tip makes its two neighbours adjacent and changes their corners, so the
            // scan starts again on the shorter ring.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
            break;
        }
        ++guard;
        if (!cut) {
            // Degenerate outline: fan what is left so something still shows.
            for (std::size_t i = 1; i + 1 < ring.size(); ++i)
                out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
            return false;
        }
    }
    if (ring.size() == 3)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return true;
}

} // namespace qm
