// The second record's geometry: seam angles, the wedge outline the painter draws, the groove
// radius, the tray's places, the nearest seam and the sector under a point all the way
// round (seam 5 and sector 5 included), and the tray wedge's hit test across 0 degrees.
#include "chapter/rain_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace qm {
namespace {

constexpr double DEGREE = std::numbers::pi / 180.0;

Vec2 at_angle(Vec2 center, double degrees, float radius)
{
    // The screen's y axis points down, so growing degrees turn clockwise: -90 is straight up, 0 is
    // right and 90 is down.
    return center +
           Vec2(static_cast<float>(std::cos(degrees * DEGREE)), static_cast<float>(std::sin(degrees * DEGREE))) *
               radius;
}

TEST(RainGeometryRecord, SeamsStartStraightUpAndGoRoundClockwise)
{
    // Seams lie 60 degrees apart, so seam 3 is at -90 + 180 = 90, straight down on the screen.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(RainGeometry::seam_angle(i), (-90.0 + 60.0 * i) * DEGREE, 1e-12) << i;
    EXPECT_NEAR(RainGeometry::seam_angle(3), std::numbers::pi / 2, 1e-12) << "seam 3 points down";
}

TEST(RainGeometryRecord, ASectorOutlineIsTheCentreTwentyFiveArcPointsAndTheCentre)
{
    const Vec2 center{804, 386};
    struct Case {
        int id, rotation;
        double start_degrees;
    };
    // The start is -90 + 60 per id + 120 per rotation: piece 2 turned once gives -90 + 120 + 120 =
    // 150, and piece 5 turned twice gives -90 + 300 + 240 = 450, which is not taken back into one
    // turn.
    for (const Case& c : {Case{0, 0, -90}, Case{2, 1, 150}, Case{5, 2, 450}}) {
        SCOPED_TRACE(c.id);
        std::vector<Vec2> outline = RainGeometry::sector_outline(center, 89, c.id, c.rotation);
        ASSERT_EQ(outline.size(), 27u);
        EXPECT_EQ(outline.front(), center);
        EXPECT_EQ(outline.back(), center);
        // 25 points in steps of 2.5 degrees span the full 60 with both edges included. The index
        // is shifted by one because the centre comes first.
        for (int i = 0; i < 25; ++i) {
            Vec2 expected = at_angle(center, c.start_degrees + 2.5 * i, 89);
            EXPECT_NEAR(outline[static_cast<std::size_t>(i + 1)].x, expected.x, 1e-3) << i;
            EXPECT_NEAR(outline[static_cast<std::size_t>(i + 1)].y, expected.y, 1e-3) << i;
        }
    }
}

TEST(RainGeometryRecord, GrooveRadiusFollowsItsWaves)
{
    // At angle 0 the sine wave is zero and the cosine wave is full, which leaves 0.338 of the
    // radius, 33.8.
    EXPECT_NEAR(RainGeometry::groove_radius(100, 0, 0), 100 * (0.32 + 0.018), 1e-9);
    double angle = 0.7;
    // At angle 0.7 the sine gets 2.1, three times the angle, and the cosine 3.5, five times. The
    // result is about 137.
    EXPECT_NEAR(RainGeometry::groove_radius(170, 3, angle),
                170 * (0.32 + 0.48 + 0.026 * std::sin(2.1) + 0.018 * std::cos(3.5)), 1e-9);
    EXPECT_LT(RainGeometry::groove_radius(170, 3, angle), RainGeometry::RECORD_REACH) << "inside the record";
}

TEST(RainGeometryRecord, TrayPiecesInTwoColumnsOfThree)
{
    // Even ids stand left at x 804, odd ids right at 1008, and a new row starts every two ids, 124
    // lower: piece 3 is at (1008, 386).
    const Vec2 places[] = {{804, 262}, {1008, 262}, {804, 386}, {1008, 386}, {804, 510}, {1008, 510}};
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(RainGeometry::tray_center(id), places[id]) << id;
}

TEST(RainGeometryRecord, TheNearestSeamAllTheWayRound)
{
    struct Case {
        double degrees; // screen angle of the point
        int seam;
    };
    // The change comes halfway between two seams, 30 degrees from either. -119 is 29 from seam 0
    // at -90 and belongs to it; -121 is 31 away and falls to seam 5.
    const Case cases[] = {
        {-90, 0},
        {-61, 0},
        {-119, 0},
        {-30, 1},
        {-1, 1},
        {1, 2},
        {29, 2},
        {30, 2},
        {90, 3},
        {150, 4},
        // Seam 5 at 210 degrees, which atan2 gives as -150: (-150 + 90) / 60 = -1, taken round.
        {210, 5},
        {-150, 5},
        {-121, 5},
        {179, 4},
        {-179, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Vec2 offset = at_angle(Vec2(), c.degrees, 100);
        EXPECT_EQ(RainGeometry::nearest_seam(offset), c.seam);
    }
    // The distance from a seam's line: 10 units beside seam 5 at radius 100.
    Vec2 along = at_angle(Vec2(), 210, 100);
    // 300 degrees is at right angles to the seam at 210, so a step of 10 that way is a distance of
    // exactly 10 from its line.
    Vec2 beside = along + at_angle(Vec2(), 300, 10);
    EXPECT_NEAR(RainGeometry::seam_distance(beside, 5), 10.0f, 1e-3);
    EXPECT_NEAR(RainGeometry::seam_distance(along, 5), 0.0f, 1e-3);
}

TEST(RainGeometryRecord, TheSectorUnderAPointAllTheWayRound)
{
    const Vec2 c = RainGeometry::RECORD_CENTER;
    for (int sector = 0; sector < 6; ++sector) {
        double middle = -60.0 + 60.0 * sector; // between seam k and seam k + 1
        SCOPED_TRACE(sector);
        EXPECT_EQ(RainGeometry::sector_at(at_angle(c, middle, 120)), sector);
        EXPECT_EQ(RainGeometry::sector_at(at_angle(c, middle, 3)), sector) << "no inner limit";
        EXPECT_EQ(RainGeometry::sector_at(at_angle(c, middle, 169.9f)), sector);
        // The points at 169.9 and 170.5 lie on either side of the 170 reach, with room for float
        // rounding in at_angle.
        EXPECT_EQ(RainGeometry::sector_at(at_angle(c, middle, 170.5f)), -1) << "beyond the base";
    }
    EXPECT_EQ(RainGeometry::sector_at(at_angle(c, -91, 100)), 5) << "just left of straight up";
    EXPECT_EQ(RainGeometry::sector_at(at_angle(c, -89, 100)), 0);
    // Written as a plain offset, not with at_angle, so the distance is exactly 170. The point also
    // lies on seam 0 itself, which counts to the sector that starts there.
    EXPECT_EQ(RainGeometry::sector_at(c + Vec2(0, -170)), 0) << "the reach itself is on the base";
}

TEST(RainGeometryRecord, ATrayWedgeTakesOnlyItsOwnSixtyDegrees)
{
    struct Case {
        const char* what;
        int id, rotation;
        double degrees; // from the piece's tray centre
        float radius;
        bool on;
    };
    // A wedge covers 60 degrees from -90 + 60 per id + 120 per rotation. Piece 5 turned once runs
    // from 330 to 390, which is 30, so both -15 and 15 are on it and 31 is just past.
    const Case cases[] = {
        {"piece 0 unturned, inside", 0, 0, -60, 50, true},
        {"piece 0 unturned, the wedge's far edge", 0, 0, -30.5, 50, true},
        {"piece 0 unturned, past it", 0, 0, -29, 50, false},
        {"piece 0 unturned, before it", 0, 0, -91, 50, false},
        {"piece 0 unturned, beyond the reach", 0, 0, -60, 94, false},
        {"piece 0 unturned, within the reach", 0, 0, -60, 93.5f, true},
        // Piece 5 turned once starts at 330 degrees and runs on across 0.
        {"across 0, before it", 5, 1, -15, 50, true},
        {"across 0, after it", 5, 1, 15, 50, true},
        {"across 0, opposite", 5, 1, 180, 50, false},
        {"across 0, just past its end", 5, 1, 31, 50, false},
        // Piece 3 turned twice starts at 90 + 240 = 330 degrees as well.
        {"piece 3 turned twice, inside", 3, 2, 0, 50, true},
        {"piece 3 turned twice, before it", 3, 2, 300, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec2 p = at_angle(RainGeometry::tray_center(c.id), c.degrees, c.radius);
        EXPECT_EQ(RainGeometry::on_tray_piece(p, c.id, c.rotation), c.on);
    }
}

TEST(RainGeometryRecord, DegreesAreTakenRoundIntoOneTurn)
{
    // Both directions are covered, over more than one turn: -390 + 720 = 330 and 725 - 720 = 5.
    // The tiny negative value is the delicate one: adding 360 to it rounds to exactly 360, which
    // must come out as 0.
    for (auto [in, out] : std::vector<std::pair<double, double>>{
             {0, 0}, {359, 359}, {360, 0}, {-30, 330}, {-390, 330}, {725, 5}, {-1e-15, 0}})
        EXPECT_NEAR(RainGeometry::wrap_degrees(in), out, 1e-9) << in;
}

} // namespace
} // namespace qm
