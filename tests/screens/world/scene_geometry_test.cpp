// The room outline table: outlines by caption, fresh copies, bounds.
#include "screens/world/scene_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qm {
namespace {

// The bounds come from the smallest and largest x and y over the outline's points, given as left,
// top, width and height. The first row therefore ends at x = 60 + 362 = 422 and y = 102 + 282 =
// 384.
TEST(SceneGeometry, BoundsOfOutlines)
{
    struct Case {
        const char* caption;
        Rect2 bounds;
    };
    const Case cases[] = {
        {"雨窗", Rect2(60, 102, 362, 282)},      // the counter's rain window
        {"无名包裹", Rect2(175, 405, 285, 215)}, // concave, its top-right corner cut in
        {"唱机", Rect2(470, 420, 398, 202)},     // its lowest point is a corner, not the first
        {"旧抽屉", Rect2(52, 410, 443, 202)},    // leftmost points come last in the list
        {"柜台委托", Rect2(888, 466, 232, 149)}, // a tilted card
        {"后室升降机", Rect2(1055, 166, 173, 254)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneGeometry::bounds(SceneGeometry::polygon(c.caption)), c.bounds) << c.caption;
}

// Captions are matched exactly: a trailing space already misses, and a room name such as "counter"
// is not a caption. A miss gives an empty outline.
TEST(SceneGeometry, UnknownCaptionsHaveNoOutline)
{
    for (const char* caption : {"", "雨窗 ", "counter", "旧照", "Rain window"})
        EXPECT_TRUE(SceneGeometry::polygon(caption).empty()) << caption;
}

TEST(SceneGeometry, PolygonIsAFreshCopy)
{
    auto first = SceneGeometry::polygon("纸条");
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), Vec2(492, 492));
    // Changing and then emptying the first result must leave the table as it was for the next
    // call.
    first[0] = Vec2(-1, -1);
    first.clear();
    auto again = SceneGeometry::polygon("纸条");
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again.front(), Vec2(492, 492));
    EXPECT_EQ(again.back(), Vec2(480, 602));
}

TEST(SceneGeometry, EveryOutlineIsAShapeOnTheCanvasInItsRoom)
{
    std::set<std::string> captions;
    const std::set<std::string> rooms = {"counter", "workbench", "archive"};
    for (const auto& outline : SceneGeometry::table()) {
        // insert() reports false for a caption already in the set, which exposes a duplicate.
        // Lookup goes by caption alone, so captions must be unique across the rooms.
        EXPECT_TRUE(captions.insert(std::string(outline.caption)).second) << "twice: " << outline.caption;
        EXPECT_TRUE(rooms.count(std::string(outline.room))) << outline.caption;
        EXPECT_GE(outline.points.size(), 4u) << outline.caption;
        Rect2 box = SceneGeometry::bounds(outline.points);
        EXPECT_TRUE(box.has_area()) << outline.caption;
        EXPECT_GE(box.left(), 0) << outline.caption;
        EXPECT_GE(box.top(), 0) << outline.caption;
        EXPECT_LE(box.right(), 1280) << outline.caption;
        EXPECT_LE(box.bottom(), 720) << outline.caption;
        EXPECT_EQ(SceneGeometry::polygon(outline.caption).size(), outline.points.size()) << outline.caption;
    }
}

// No points give the default rectangle, and one point gives a rectangle of zero size at that
// point. With two points the order does not matter: x runs from -10 to 90, so the width is 100.
TEST(SceneGeometry, BoundsOfFewPoints)
{
    EXPECT_EQ(SceneGeometry::bounds({}), Rect2());
    const Vec2 one[] = {{30, 40}};
    EXPECT_EQ(SceneGeometry::bounds(one), Rect2(30, 40, 0, 0));
    const Vec2 two[] = {{90, 10}, {-10, 50}};
    EXPECT_EQ(SceneGeometry::bounds(two), Rect2(-10, 10, 100, 40));
}

} // namespace
} // namespace qm
