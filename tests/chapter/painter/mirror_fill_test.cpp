// The mirror-extended fill's cells and source rectangles.
#include "chapter/painter/mirror_fill.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// These tests check how the area around a picture is filled: a grid of three by three cells with
// the picture in the middle and mirrored strips of it in the margins. MirrorFill::cells takes the
// area, the picture's rectangle in the same units and the picture's size in pixels, and pairs each
// cell with a source rectangle in pixels. Cells come row by row from the top left, so index 4 is
// the picture itself. The expected flips are not listed but derived in expect_cells from the
// column and row.
struct CellCase {
    int col, row; // 0 margin before, 1 the picture, 2 margin after
    Rect2 cell, source;
};

void expect_cells(const std::vector<MirrorCell>& got, const std::vector<CellCase>& want)
{
    // A differing count ends the helper here, before got[i] could run past the end.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const MirrorCell& g = got[i];
        const CellCase& w = want[i];
        EXPECT_NEAR(g.cell.x(), w.cell.x(), 1e-3f);
        EXPECT_NEAR(g.cell.y(), w.cell.y(), 1e-3f);
        EXPECT_NEAR(g.cell.w(), w.cell.w(), 1e-3f);
        EXPECT_NEAR(g.cell.h(), w.cell.h(), 1e-3f);
        EXPECT_NEAR(g.source.x(), w.source.x(), 1e-3f);
        EXPECT_NEAR(g.source.y(), w.source.y(), 1e-3f);
        EXPECT_NEAR(g.source.w(), w.source.w(), 1e-3f);
        EXPECT_NEAR(g.source.h(), w.source.h(), 1e-3f);
        // A side column flips horizontally and a top or bottom row vertically, so the corners flip
        // both ways and the middle cell neither.
        EXPECT_EQ(g.flip_h, w.col != 1);
        EXPECT_EQ(g.flip_v, w.row != 1);
    }
}

TEST(MirrorFill, AWideAreaMirrorsTheLeftAndRightStripsOfThePicture)
{
    // 2560×1080: content_bounds (-213.33, 0, 1706.67, 720), grown by 5.
    Rect2 bounds = Rect2(-213.33f, 0, 1706.67f, 720).grown(5);
    // The picture has 640 pixels for 1280 units, half a pixel per unit. The left margin of 213.33
    // + 5 = 218.33 units therefore takes 109.165 pixels.
    auto cells = MirrorFill::cells(bounds, Rect2(0, 0, 1280, 720), Vec2(640, 360));
    // Margins take the strip next to their own edge: the right one starts at 640 - 109.17 =
    // 530.83. Flipped, its last pixel column meets the picture's edge, so no seam shows.
    expect_cells(cells, {
                            {0, 0, Rect2(-218.33f, -5, 218.33f, 5), Rect2(0, 0, 109.165f, 2.5f)},
                            {1, 0, Rect2(0, -5, 1280, 5), Rect2(0, 0, 640, 2.5f)},
                            {2, 0, Rect2(1280, -5, 218.34f, 5), Rect2(530.83f, 0, 109.17f, 2.5f)},
                            {0, 1, Rect2(-218.33f, 0, 218.33f, 720), Rect2(0, 0, 109.165f, 360)},
                            {1, 1, Rect2(0, 0, 1280, 720), Rect2(0, 0, 640, 360)},
                            {2, 1, Rect2(1280, 0, 218.34f, 720), Rect2(530.83f, 0, 109.17f, 360)},
                            {0, 2, Rect2(-218.33f, 720, 218.33f, 5), Rect2(0, 357.5f, 109.165f, 2.5f)},
                            {1, 2, Rect2(0, 720, 1280, 5), Rect2(0, 357.5f, 640, 2.5f)},
                            {2, 2, Rect2(1280, 720, 218.34f, 5), Rect2(530.83f, 357.5f, 109.17f, 2.5f)},
                        });
}

TEST(MirrorFill, ATallAreaMirrorsTheTopAndBottomStripsOfThePicture)
{
    // A 4:3 area (0, -120, 1280, 960) grown by 5 around the picture on (-3, -2, 1286, 724):
    // thin side columns, tall rows above and below.
    Rect2 bounds = Rect2(0, -120, 1280, 960).grown(5);
    // The grown area starts at y = -125 and the picture at -2, which leaves 123 units above, or
    // 61.5 pixels. The bottom strip starts at 362 - 61.5 = 300.5.
    auto cells = MirrorFill::cells(bounds, Rect2(-3, -2, 1286, 724), Vec2(643, 362));
    expect_cells(cells, {
                            {0, 0, Rect2(-5, -125, 2, 123), Rect2(0, 0, 1, 61.5f)},
                            {1, 0, Rect2(-3, -125, 1286, 123), Rect2(0, 0, 643, 61.5f)},
                            {2, 0, Rect2(1283, -125, 2, 123), Rect2(642, 0, 1, 61.5f)},
                            {0, 1, Rect2(-5, -2, 2, 724), Rect2(0, 0, 1, 362)},
                            {1, 1, Rect2(-3, -2, 1286, 724), Rect2(0, 0, 643, 362)},
                            {2, 1, Rect2(1283, -2, 2, 724), Rect2(642, 0, 1, 362)},
                            {0, 2, Rect2(-5, 722, 2, 123), Rect2(0, 300.5f, 1, 61.5f)},
                            {1, 2, Rect2(-3, 722, 1286, 123), Rect2(0, 300.5f, 643, 61.5f)},
                            {2, 2, Rect2(1283, 722, 2, 123), Rect2(642, 300.5f, 1, 61.5f)},
                        });
}

// The cap holds in both directions: the 315 units above the picture would ask for 157.5 pixels,
// but it has only 50 rows.
TEST(MirrorFill, AMarginLargerThanThePictureTakesTheWholePictureNeverMore)
{
    // A scene drawn small (a far step of the memory walk): 200×100 units on a 1290-unit area.
    auto cells = MirrorFill::cells(Rect2(-5, -5, 1290, 730), Rect2(540, 310, 200, 100), Vec2(100, 50));
    // Must stop on a wrong count, since cells[3] is read below.
    ASSERT_EQ(cells.size(), 9u);
    for (const MirrorCell& c : cells) {
        EXPECT_GE(c.source.x(), 0.0f);
        EXPECT_GE(c.source.y(), 0.0f);
        EXPECT_LE(c.source.right(), 100.0f + 1e-4f);
        EXPECT_LE(c.source.bottom(), 50.0f + 1e-4f);
        EXPECT_GT(c.source.w(), 0.0f);
        EXPECT_GT(c.source.h(), 0.0f);
    }
    // The left margin (545 units, 272.5 pixels of picture) takes all 100 pixels.
    EXPECT_EQ(cells[3].source, Rect2(0, 0, 100, 50));
}

// One zero dimension is enough to drop the whole grid, margins included. Without a width in the
// rectangle there is no ratio of pixels to units to size the strips by.
TEST(MirrorFill, NoCellsWithoutAPictureOrWithoutARectangle)
{
    Rect2 bounds(-5, -5, 1290, 730);
    EXPECT_TRUE(MirrorFill::cells(bounds, Rect2(0, 0, 1280, 720), Vec2(0, 0)).empty());
    EXPECT_TRUE(MirrorFill::cells(bounds, Rect2(0, 0, 1280, 720), Vec2(640, 0)).empty());
    EXPECT_TRUE(MirrorFill::cells(bounds, Rect2(0, 0, 0, 720), Vec2(640, 360)).empty());
}

} // namespace
} // namespace qm
