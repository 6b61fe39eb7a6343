// Marching squares over a padded alpha grid, segment linking and simplification.
#include "engine/geom/pixel_outline.h"

#include "engine/geom/polygon.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace qm {

namespace {

constexpr float OPAQUE_ALPHA = 0.5f;

// An edge of the sample grid: horizontal edges between corners (i, j) and (i + 1, j),
// vertical edges between (i, j) and (i, j + 1).
struct EdgeId {
    bool vertical;
    int i, j;
};

} // namespace

std::vector<std::vector<Vec2>> PixelOutline::trace(int width, int height, std::span<const float> alpha, float epsilon)
{
    std::vector<std::vector<Vec2>> out;
    if (width <= 0 || height <= 0 || alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return out;
    // Corner (i, j) samples pixel (i - 1, j - 1); the one-sample border is transparent.
    auto solid = [&](int i, int j) {
        int x = i - 1, y = j - 1;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >=
               OPAQUE_ALPHA;
    };
    const int gw = width + 2; // corners per row
    auto key = [gw, height](EdgeId e) {
        return (static_cast<long>(e.vertical) * (height + 2) + e.j) * gw + e.i;
    };
    auto point = [](EdgeId e) {
        // Corner (i, j) sits at the pixel centre (i - 0.5, j - 0.5).
        return e.vertical ? Vec2(static_cast<float>(e.i) - 0.5f, static_cast<float>(e.j))
                          : Vec2(static_cast<float>(e.i), static_cast<float>(e.j) - 0.5f);
    };

    enum Side { T, R, B, L };
    // Segments per case (corner bits: top-left 8, top-right 4, bottom-right 2, bottom-left 1);
    // saddles keep diagonal opaque corners apart.
    static const std::array<std::vector<std::array<Side, 2>>, 16> TABLE = {{
        {}, {{L, B}}, {{B, R}}, {{L, R}}, {{T, R}}, {{L, B}, {T, R}}, {{T, B}}, {{L, T}},
        {{L, T}}, {{T, B}}, {{L, T}, {B, R}}, {{T, R}}, {{L, R}}, {{B, R}}, {{L, B}}, {},
    }};

    struct Segment {
        EdgeId a, b;
        bool used = false;
    };
    std::vector<Segment> segments;
    std::unordered_map<long, std::vector<int>> at_edge;
    for (int j = 0; j <= height; ++j)
        for (int i = 0; i <= width; ++i) {
            int c = (solid(i, j) ? 8 : 0) | (solid(i + 1, j) ? 4 : 0) | (solid(i + 1, j + 1) ? 2 : 0) |
                    (solid(i, j + 1) ? 1 : 0);
            for (const auto& seg : TABLE[static_cast<std::size_t>(c)]) {
                auto edge = [&](Side s) -> EdgeId {
                    switch (s) {
                    case T: return {false, i, j};
                    case B: return {false, i, j + 1};
                    case L: return {true, i, j};
                    case R: return {true, i + 1, j};
                    }
                    return {false, i, j};
                };
                int id = static_cast<int>(segments.size());
                segments.push_back({edge(seg[0]), edge(seg[1])});
                at_edge[key(segments.back().a)].push_back(id);
                at_edge[key(segments.back().b)].push_back(id);
            }
        }

    std::vector<std::vector<Vec2>> loops;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        if (segments[s].used)
            continue;
        std::vector<Vec2> loop;
        segments[s].used = true;
        EdgeId start = segments[s].a, cur = segments[s].b;
        loop.push_back(point(start));
        // Each crossing edge joins exactly two segments, so the walk closes.
        for (std::size_t guard = 0; guard <= segments.size(); ++guard) {
            if (key(cur) == key(start))
                break;
            loop.push_back(point(cur));
            int next = -1;
            for (int cand : at_edge[key(cur)])
                if (!segments[static_cast<std::size_t>(cand)].used) {
                    next = cand;
                    break;
                }
            if (next < 0)
                break;
            Segment& n = segments[static_cast<std::size_t>(next)];
            n.used = true;
            cur = key(n.a) == key(cur) ? n.b : n.a;
        }
        loops.push_back(std::move(loop));
    }

    for (auto& loop : loops) {
        std::vector<Vec2> simple = Polygon::simplify(loop, epsilon, true);
        if (simple.size() < 3)
            continue;
        // A loop inside an odd number of others is a hole.
        int depth = 0;
        for (const auto& other : loops)
            if (&other != &loop && Polygon::contains(other, loop[0]))
                ++depth;
        bool clockwise = Polygon::signed_area(simple) > 0;
        bool want_clockwise = depth % 2 == 0;
        if (clockwise != want_clockwise)
            std::reverse(simple.begin(), simple.end());
        out.push_back(std::move(simple));
    }
    return out;
}

} // namespace qm
