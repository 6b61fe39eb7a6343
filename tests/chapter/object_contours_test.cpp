// The hotspot contours: the outline of every caption of the table, none for anything
// else, rings and traced pictures snapped to the grid, the bell by its tag, the trace kept
// for the run, and a picture that does not load.
#include "chapter/object_contours.h"

#include "chapter/rain_chapter.h"
#include "engine/core/log.h"
#include "engine/draw/resource_cache.h"
#include "engine/geom/polygon.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "ui/object_hit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qm {
namespace {

// These tests check the outlines looked up for a view and a caption, first as plain geometry and
// then as attached to hotspots. The fixture's tests mostly go through `of`, which hands the
// fixture's model and picture cache to ObjectContours::outlines, and judge the answer with
// `bounds` and `on_grid`. Flags set on the model before a call decide which outlines come back.
// The traces live in alpha_cache, which outlasts a fixture, so a test that needs a fresh one
// erases its entry first. The last test has no fixture and goes through a started host and
// RainChapter::rect_hot.
struct Contours : testing::Test {
    ResourceCache pictures{QM_TEST_DATA_DIR};
    RainState model;

    std::vector<ObjectContours::Contour> of(const std::string& view, const std::string& caption)
    {
        return ObjectContours::outlines(view, caption, model, pictures);
    }
    static Rect2 bounds(const std::vector<ObjectContours::Contour>& all)
    {
        // The corners start inverted so that the first point sets both. An empty list leaves them
        // inverted and gives a negative size, so the tests assert that there is an outline before
        // they call this.
        Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
        for (const auto& c : all)
            for (Vec2 p : c) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        return Rect2(lo, hi - lo);
    }
    // True for an empty list as well, so it only means something once the list is known to hold
    // points. The remainder keeps the sign of its input, and comparing with zero catches odd
    // negative coordinates too.
    static bool on_grid(const std::vector<ObjectContours::Contour>& all)
    {
        for (const auto& c : all)
            for (Vec2 p : c)
                if (std::fmod(p.x, 2.0f) != 0 || std::fmod(p.y, 2.0f) != 0)
                    return false;
        return true;
    }
};

TEST_F(Contours, EveryCaptionOfTheTableHasItsOutline)
{
    // Without these flags the captions inside the parcel and the bookshelf one have no outline, as
    // the next test shows.
    model.flags["parcel"] = true;
    model.flags["score"] = true;
    struct Row {
        const char* view;
        const char* caption;
        std::size_t points; // of the first outline; 0: traced
        Rect2 box;          // the outline's bounds
    };
    const std::vector<Row> rows = {
        {"room", "查看唱机", 28, {100, 438, 423, 152}},    {"room", "拿起湿纸包裹", 4, {582, 601, 172, 30}},
        {"room", "查看包裹", 4, {570, 479, 181, 119}},     {"room", "查看木盒", 4, {592, 479, 157, 108}},
        {"room", "查看照片", 4, {790, 469, 123, 111}},     {"room", "查看纸条", 4, {976, 492, 127, 76}},
        {"room", "处理第二张", 96, {980, 510, 74, 74}},    {"room", "收好唱片", 4, {801, 596, 108, 27}},
        {"room", "重看归档", 4, {801, 596, 108, 27}},      {"parcel", "第一张唱片", 96, {316, 280, 222, 222}},
        {"parcel", "旧照片", 4, {590, 276, 172, 146}},     {"parcel", "木盒", 4, {781, 358, 144, 154}},
        {"parcel", "读纸条", 4, {797, 530, 203, 67}},      {"cabinet", "带谱纸看书架", 4, {347, 305, 339, 127}},
        {"player", "翻看维修夹", 4, {857, 464, 273, 115}},
    };
    for (const Row& r : rows) {
        auto all = of(r.view, r.caption);
        // Stops the test here, because all[0] is read next.
        ASSERT_EQ(all.size(), 1u) << r.caption;
        EXPECT_EQ(all[0].size(), r.points) << r.caption;
        Rect2 b = bounds(all);
        // Snapping to 2 units moves an edge by at most 1, so a position may be off by 1 and a
        // size, which has two edges, by 2. The extra 0.01 is for float rounding.
        EXPECT_NEAR(b.x(), r.box.x(), 1.01f) << r.caption;
        EXPECT_NEAR(b.y(), r.box.y(), 1.01f) << r.caption;
        EXPECT_NEAR(b.w(), r.box.w(), 2.01f) << r.caption;
        EXPECT_NEAR(b.h(), r.box.h(), 2.01f) << r.caption;
    }
    EXPECT_TRUE(on_grid(of("room", "处理第二张"))) << "ring points snap to 2 units";
    EXPECT_TRUE(on_grid(of("parcel", "第一张唱片")));
}

// View and caption are matched together: "查看唱机" has an outline in "room" but none in "box" or
// "player".
TEST_F(Contours, NothingElseGlows)
{
    struct Row {
        const char* view;
        const char* caption;
    };
    // Before the parcel is open and before the score, and captions outside the table.
    for (const Row& r : std::vector<Row>{{"parcel", "第一张唱片"},
                                         {"parcel", "读纸条"},
                                         {"cabinet", "带谱纸看书架"},
                                         {"room", "不在表里"},
                                         {"box", "查看唱机"},
                                         {"shelf", "翻看维修夹"},
                                         {"notes", "查看风铃"},
                                         {"player", "查看唱机"}})
        EXPECT_TRUE(of(r.view, r.caption).empty()) << r.view << " " << r.caption;
}

TEST_F(Contours, TracedPicturesFitTheirRectanglesOnTheGrid)
{
    auto ledger = of("room", "翻看寄存单");
    ASSERT_FALSE(ledger.empty());
    EXPECT_TRUE(on_grid(ledger));
    // The picture's rectangle is (1108, 496, 104, 111). The 2 units on each side leave room for
    // points that snap outwards.
    Rect2 b = bounds(ledger);
    EXPECT_GE(b.x(), 1108 - 2);
    EXPECT_GE(b.y(), 496 - 2);
    EXPECT_LE(b.right(), 1108 + 104 + 2);
    EXPECT_LE(b.bottom(), 496 + 111 + 2);
    for (const auto& c : ledger) {
        EXPECT_GE(c.size(), 4u) << "no sliver of under four points";
    }

    // Taken before the flag is set, since both calls read the same model.
    auto tied = of("room", "查看风铃");
    model.flags["tag"] = true;
    auto free = of("room", "查看风铃");
    ASSERT_FALSE(tied.empty());
    ASSERT_FALSE(free.empty());
    EXPECT_NE(tied, free) << "the glow follows the untied picture once the tag is taken";
    for (const auto& bell : {tied, free}) {
        // Both pictures share one rectangle with fractional edges. Its right edge, 172.44 + 37.12
        // = 209.56, snaps out to 210, still under the limit of 211.56.
        Rect2 bb = bounds(bell);
        EXPECT_GE(bb.x(), 172.44f - 2);
        EXPECT_LE(bb.right(), 172.44f + 37.12f + 2);
        EXPECT_GE(bb.y(), 120.24f - 2);
        EXPECT_LE(bb.bottom(), 120.24f + 102.08f + 2);
    }
}

TEST_F(Contours, APictureIsTracedOncePerRun)
{
    // An earlier test in the same process may have traced this picture already. Erasing the entry
    // makes the first timed call do the work again.
    ObjectContours::alpha_cache.erase("assets/art/native/ledger-stand.png");
    auto t0 = std::chrono::steady_clock::now();
    auto first = of("room", "翻看寄存单");
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(of("room", "翻看寄存单"), first);
    auto t2 = std::chrono::steady_clock::now();
    EXPECT_EQ(ObjectContours::alpha_cache.count("assets/art/native/ledger-stand.png"), 1u);
    // Fifty mappings of the kept outlines cost less than the one trace (wide margin).
    EXPECT_LT((t2 - t1) / 50, (t1 - t0) * 4);
}

TEST_F(Contours, APictureThatDoesNotLoadGivesNoOutlineAndOneLine)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local `lines`, so it has to be replaced before the test
    // returns.
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    ResourceCache empty_root{"/nonexistent-data-root"};
    const std::string path = "assets/art/native/not-a-picture.png";
    ObjectContours::alpha_cache.erase(path);
    // The first call fails, logs its line and keeps an empty entry; the other two find that entry
    // and stay silent.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ObjectContours::sprite(path, {0, 0, 10, 10}, empty_root).empty());
    Log::set_sink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(ObjectContours::alpha_cache.count(path), 1u) << "kept as empty for the run";
}

TEST_F(Contours, TheBuilders)
{
    auto ring = ObjectContours::ring({11, 11}, 10);
    EXPECT_EQ(ring.size(), 96u);
    // Point 0 lies straight right of the centre, at (11 + 10, 11). Both coordinates are halfway
    // between grid lines, so this also pins that ties go up.
    EXPECT_EQ(ring[0], Vec2(22, 12)) << "21 snaps to 22, 11 to 12";
    // Paper corners run from the top left through the top right and are not snapped: the odd 1
    // stays.
    EXPECT_EQ(ObjectContours::paper({1, 2, 3, 4}), (ObjectContours::Contour{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
    EXPECT_EQ(ObjectContours::snap(2.9f), 2.0f);
    EXPECT_EQ(ObjectContours::snap(3.1f), 4.0f);
}

// Through the controller's hotspot builder: outlines arrive in the hotspot's own units.
TEST(ContoursOnHotspots, AttachedInTheHotspotsOwnCoordinates)
{
    DataRoot::set_folder(QM_TEST_DATA_DIR);
    SceneTree tree;
    tree.set_viewport_size({1280, 720});
    Main* host = tree.root().add<Main>(nullptr);
    host->start_up();
    host->show_title();
    host->rain = std::make_unique<RainChapter>(*host);
    RainChapter& rain = *host->rain;
    ASSERT_TRUE(rain.start(true));
    for (int i = 0; i < 3; ++i)
        tree.advance(1.0 / 60);
    // Outlines are looked up by the current view, so the hotspots below would get none in another
    // one.
    ASSERT_EQ(rain.view, "room");
    ObjectHit* photo = rain.rect_hot("查看照片", {790, 469, 123, 111}, [] {});
    ASSERT_EQ(photo->visual_contours.size(), 1u);
    // The corners are the rectangle's own minus its origin (790, 469), so the first is (0, 0).
    EXPECT_EQ(photo->visual_contours[0], (ObjectContours::Contour{{0, 0}, {123, 0}, {123, 111}, {0, 111}}));
    // A caption outside the table still gets its hotspot, only without an outline.
    ObjectHit* other = rain.rect_hot("随便看看", {10, 10, 50, 50}, [] {});
    EXPECT_TRUE(other->visual_contours.empty());
    ObjectHit* bell = rain.rect_hot("查看风铃", {170, 120, 42, 104}, [] {});
    ASSERT_FALSE(bell->visual_contours.empty());
    // The hotspot is 42 by 104, and the limits allow 3 units beyond it on each side. The bell's
    // right edge, snapped to 210, lands at 210 - 170 = 40.
    for (const auto& c : bell->visual_contours)
        for (Vec2 p : c)
            EXPECT_TRUE(p.x > -3 && p.y > -3 && p.x < 45 && p.y < 107);
    DataRoot::set_folder("");
}

} // namespace
} // namespace qm
