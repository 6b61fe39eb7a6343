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

// The corner grid over a picture of width × height pixels, one transparent sample around it.
struct Grid {
    int width, height;
    std::span<const float> alpha;

    // Corner (i, j) samples pixel (i - 1, j - 1); the one-sample border is transparent.
    bool solid(int i, int j) const
    {
        int x = i - 1, y = j - 1;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >=
               OPAQUE_ALPHA;
    }

    long key(EdgeId e) const
    {
        const int gw = width + 2; // corners per row
        return (static_cast<long>(e.vertical) * (height + 2) + e.j) * gw + e.i;
    }

    static Vec2 point(EdgeId e)
    {
        // Corner (i, j) sits at the pixel centre (i - 0.5, j - 0.5).
        return e.vertical ? Vec2(static_cast<float>(e.i) - 0.5f, static_cast<float>(e.j))
                          : Vec2(static_cast<float>(e.i), static_cast<float>(e.j) - 0.5f);
    }
};

struct Segment {
    EdgeId a, b;
    bool used = false;
};

// Every segment of the outlines, and the segments that meet at each crossed edge.
struct Segments {
    std::vector<Segment> list;
    std::unordered_map<long, std::vector<int>> at_edge;
};

// Marching squares: the segments each cell of four corners contributes.
Segments march(const Grid& grid)
{
    enum Side { T, R, B, L };
    // Segments per case (corner bits: top-left 8, top-right 4, bottom-right 2, bottom-left 1);
    // saddles keep diagonal opaque corners apart.
    static const std::array<std::vector<std::array<Side, 2>>, 16> TABLE = {{
        {},
        {{L, B}},
        {{B, R}},
        {{L, R}},
        {{T, R}},
        {{L, B}, {T, R}},
        {{T, B}},
        {{L, T}},
        {{L, T}},
        {{T, B}},
        {{L, T}, {B, R}},
        {{T, R}},
        {{L, R}},
        {{B, R}},
        {{L, B}},
        {},
    }};

    Segments out;
    for (int j = 0; j <= grid.height; ++j)
        for (int i = 0; i <= grid.width; ++i) {
            int c = (grid.solid(i, j) ? 8 : 0) | (grid.solid(i + 1, j) ? 4 : 0) | (grid.solid(i + 1, j + 1) ? 2 : 0) |
                    (grid.solid(i, j + 1) ? 1 : 0);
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
                int id = static_cast<int>(out.list.size());
                out.list.push_back({edge(seg[0]), edge(seg[1])});
                out.at_edge[grid.key(out.list.back().a)].push_back(id);
                out.at_edge[grid.key(out.list.back().b)].push_back(id);
            }
        }
    return out;
}

// Links the segments into closed loops of edge crossings.
std::vector<std::vector<Vec2>> link_loops(const Grid& grid, Segments& segments)
{
    std::vector<Segment>& list = segments.list;
    std::vector<std::vector<Vec2>> loops;
    for (std::size_t s = 0; s < list.size(); ++s) {
        if (list[s].used)
            continue;
        std::vector<Vec2> loop;
        list[s].used = true;
        EdgeId start = list[s].a, cur = list[s].b;
        loop.push_back(Grid::point(start));
        // Each crossing edge joins exactly two segments, so the walk closes.
        for (std::size_t guard = 0; guard <= list.size(); ++guard) {
            if (grid.key(cur) == grid.key(start))
                break;
            loop.push_back(Grid::point(cur));
            int next = -1;
            for (int cand : segments.at_edge[grid.key(cur)])
                if (!list[static_cast<std::size_t>(cand)].used) {
                    next = cand;
                    break;
                }
            if (next < 0)
                break;
            Segment& n = list[static_cast<std::size_t>(next)];
            n.used = true;
            cur = grid.key(n.a) == grid.key(cur) ? n.b : n.a;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

// The loops simplified, those below three points dropped, outer outlines clockwise and
// holes counter-clockwise.
std::vector<std::vector<Vec2>> simplified_outlines(const std::vector<std::vector<Vec2>>& loops, float epsilon)
{
    std::vector<std::vector<Vec2>> out;
    for (const auto& loop : loops) {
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

} // namespace

std::vector<std::vector<Vec2>> PixelOutline::trace(int width, int height, std::span<const float> alpha, float epsilon)
{
    if (width <= 0 || height <= 0 || alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    Grid grid{width, height, alpha};
    Segments segments = march(grid);
    return simplified_outlines(link_loops(grid, segments), epsilon);
}

} // namespace qm
