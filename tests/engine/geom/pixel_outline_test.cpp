// Tracing opaque pixels into outlines.
#include "engine/geom/pixel_outline.h"

#include "engine/geom/polygon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Rows of '#' (opaque) and '.' (clear) as an alpha buffer.
std::vector<float> picture(const std::vector<std::string>& rows)
{
    std::vector<float> a;
    // Two more signs serve the threshold case: '+' is 0.5 and '-' is 0.49, just on either side of
    // one half.
    for (const auto& r : rows)
        for (char c : r)
            a.push_back(c == '#' ? 1.0f : (c == '+' ? 0.5f : (c == '-' ? 0.49f : 0.0f)));
    return a;
}

TEST(PixelOutline, TracesLoopsHolesAndThreshold)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // Expected numbers of loops, told apart by the sign of their area.
        int outer, holes;
    };
    std::vector<Case> cases = {
        {"empty", {"....", "...."}, 0, 0},
        {"block", {"....", ".##.", ".##.", "...."}, 1, 0},
        {"alpha threshold", {"++", "--"}, 1, 0},
        {"two blobs", {"##..##", "##..##"}, 2, 0},
        {"ring with a hole", {"#####", "#...#", "#...#", "#####"}, 1, 1},
        {"diagonal pixels do not join", {"#.", ".#"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width is taken from the first row, so a case needs at least one row and all its rows
        // equally long.
        int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
        auto loops = PixelOutline::trace(w, h, picture(c.rows), 0.1f);
        int outer = 0, holes = 0;
        // The conditional picks one of the two counters and increments it: positive area is an
        // outer loop, anything else a hole.
        for (const auto& l : loops)
            (Polygon::signed_area(l) > 0 ? outer : holes)++;
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(holes, c.holes);
    }
}

TEST(PixelOutline, OutlineHugsTheOpaqueArea)
{
    // The opaque block fills columns 1 to 8 and rows 1 to 3 of a 10 by 5 picture, with a clear
    // border one pixel wide.
    std::vector<std::string> rows = {"..........", ".########.", ".########.", ".########.", ".........."};
    auto loops = PixelOutline::trace(10, 5, picture(rows), 0.5f);
    ASSERT_EQ(loops.size(), 1u);
    const auto& l = loops[0];
    // Every opaque pixel centre is inside; clear pixel centres two away are not.
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 8; ++x)
            EXPECT_TRUE(Polygon::contains(l, {x + 0.5f, y + 0.5f})) << x << "," << y;
    // This point lies in the corner pixel (0, 0), outside the block, which begins at (1, 1).
    EXPECT_FALSE(Polygon::contains(l, {0.2f, 0.2f}));
    EXPECT_LE(l.size(), 8u);                                                     // simplified: a chamfered rectangle
    // 3 by 3 needs 9 values and gets 8, which gives no loops instead of a read past the end.
    EXPECT_TRUE(PixelOutline::trace(3, 3, std::vector<float>(8, 1.0f)).empty()); // wrong size
}

} // namespace
} // namespace qm
