// Polygon queries, ear clipping, hulls and simplification.
#include "engine/geom/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qm {
namespace {

using Pts = std::vector<Vec2>;

// A 100 by 20 bar along the top and a 20 by 80 bar down the left: 2000 + 1600 = 3600. The notch is
// where x and y are both above 20.
const Pts L_SHAPE = {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}};

// Absolute areas are added, so the winding of single triangles does not matter. A gap makes the
// sum too small and an overlap makes it too large.
float triangles_area(const Pts& pts, const std::vector<std::array<int, 3>>& tris)
{
    float sum = 0;
    for (const auto& t : tris) {
        Pts tri = {pts[static_cast<std::size_t>(t[0])], pts[static_cast<std::size_t>(t[1])],
                   pts[static_cast<std::size_t>(t[2])]};
        sum += std::abs(Polygon::signed_area(tri));
    }
    return sum;
}

TEST(Polygon, ContainsByTheEvenOddRule)
{
    struct Case {
        Vec2 p;
        bool inside;
    };
    // (50, 50) is inside the bounding box but in the notch, so a test of the box alone would get
    // it wrong.
    std::vector<Case> cases = {{{10, 10}, true}, {{50, 10}, true},  {{50, 50}, false},
                               {{10, 90}, true}, {{-1, 10}, false}, {{101, 10}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Polygon::contains(L_SHAPE, c.p), c.inside) << c.p.x << "," << c.p.y;
    // Two points enclose nothing, not even a point lying on the line between them.
    EXPECT_FALSE(Polygon::contains(Pts{{0, 0}, {10, 10}}, {5, 5}));
}

TEST(Polygon, DistancesToSegmentsAndOutline)
{
    struct Case {
        Vec2 p;
        float outline;
    };
    std::vector<Case> cases = {
        {{50, 30}, 10},  // outside the notch: nearest is the inner edge y = 20
        {{10, 10}, 10},  // inside: distance to the nearest edge
        {{110, 0}, 10},  // beyond a corner
        {{-3, -4}, 5},   // to the first point
        {{10, 110}, 10}, // below the bottom edge
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Polygon::distance_to_outline(L_SHAPE, c.p), c.outline, 1e-4) << c.p.x << "," << c.p.y;
    // The segment has no length, so the answer falls back to the distance to its one point: 3 and
    // 4 give 5.
    EXPECT_NEAR(Polygon::distance_to_segment({3, 4}, {0, 0}, {0, 0}), 5.0f, 1e-4); // a repeated point
    // With no outline the distance is infinite, so it loses any search for the nearest outline.
    EXPECT_TRUE(std::isinf(Polygon::distance_to_outline(Pts{}, {0, 0})));
}

TEST(Polygon, TriangulationCoversTheAreaInAFixedOrder)
{
    struct Case {
        const char* name;
        Pts pts;
        std::size_t triangles;
        float area;
    };
    // A simple polygon with n corners gives n - 2 triangles. The L has 6 corners and gives 4 in
    // either direction; the square's 7 points include only 4 true corners and give 2.
    std::vector<Case> cases = {
        {"L shape", L_SHAPE, 4, 3600},
        {"L reversed", Pts(L_SHAPE.rbegin(), L_SHAPE.rend()), 4, 3600},
        {"square with repeated and collinear points",
         {{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         2,
         100},
        {"all collinear", {{0, 0}, {1, 1}, {2, 2}}, 0, 0},
        {"too few", {{0, 0}, {1, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tris = Polygon::triangulate(c.pts);
        EXPECT_EQ(tris.size(), c.triangles);
        // The triangles hold indices into the points as passed in, repeated ones included, so the
        // area is looked up in c.pts.
        EXPECT_NEAR(triangles_area(c.pts, tris), c.area, 1e-2);
        EXPECT_EQ(Polygon::triangulate(c.pts), tris); // deterministic
    }
}

TEST(Polygon, SelfIntersectingInputEndsSafely)
{
    // Such input has no single right triangulation. The test asks only that the call returns, with
    // at most one triangle per point and with indices inside the input.
    std::vector<Pts> inputs = {
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                   // bow tie
        {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, -5}, {5, 15}}, // knot
        {{0, 0}, {NAN, 1}, {10, 0}, {10, 10}},                  // a broken point
    };
    for (const Pts& p : inputs) {
        auto tris = Polygon::triangulate(p);
        EXPECT_LE(tris.size(), p.size());
        for (const auto& t : tris)
            for (int i : t)
                EXPECT_TRUE(i >= 0 && i < static_cast<int>(p.size()));
    }
}

TEST(Polygon, ConvexHullIsClockwiseWithoutInnerOrCollinearPoints)
{
    // (5, 5) and (3, 7) lie inside, (5, 0) lies on an edge and (10, 10) comes twice, so 8 points
    // shrink to 4 corners.
    Pts pts = {{5, 5}, {0, 0}, {10, 0}, {5, 0}, {10, 10}, {0, 10}, {3, 7}, {10, 10}};
    Pts hull = Polygon::convex_hull(pts);
    // Compared as a list, so the starting corner and the direction are fixed too.
    EXPECT_EQ(hull, (Pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_GT(Polygon::signed_area(hull), 0);
}

TEST(Polygon, SimplifyDropsPointsNearTheLine)
{
    struct Case {
        const char* name;
        Pts pts;
        float eps;
        bool closed;
        Pts expected;
    };
    // In the wobbling line the offsets of 0.4 and 0.3 are under the tolerance of 0.5, so only the
    // ends stay. The flat loop is wholly within its tolerance of 1.0 and would shrink to a line,
    // yet three points are kept.
    std::vector<Case> cases = {
        {"open, small wobble", {{0, 0}, {5, 0.4f}, {10, 0}, {15, -0.3f}, {20, 0}}, 0.5f, false, {{0, 0}, {20, 0}}},
        {"open, kept corner", {{0, 0}, {10, 0}, {10, 10}}, 0.5f, false, {{0, 0}, {10, 0}, {10, 10}}},
        {"closed square with midpoints",
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}},
         0.5f,
         true,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"closed, flat loop keeps a triangle",
         {{0, 0}, {10, 0.1f}, {20, 0}, {10, -0.1f}},
         1.0f,
         true,
         {{0, 0}, {10, 0.1f}, {20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality works because simplifying only selects input points and does not move
        // them.
        EXPECT_EQ(Polygon::simplify(c.pts, c.eps, c.closed), c.expected);
    }
}

} // namespace
} // namespace qm
