// The world view's state: what each scene paints, the rain's amount, the clock and the
// eased pointer, the lamp's drift, the memory picture's cover and the texts it draws.
#include "screens/world/world_view.h"

#include "engine/draw/canvas.h"
#include "services/game_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

using Pieces = std::vector<std::string_view>;

// A view nobody has touched is in the counter scene with the mechanisms off, and that pair of
// values is what selects the title picture.
TEST(WorldView, StartsAsTheTitleBackdrop)
{
    WorldView view;
    EXPECT_EQ(view.scene_id, "counter");
    EXPECT_FALSE(view.show_mechanisms);
    EXPECT_EQ(view.day, 1);
    EXPECT_EQ(view.pointer, Vec2(640, 360));
    EXPECT_EQ(view.content_bounds, Rect2(0, 0, 1280, 720));
    EXPECT_EQ(view.mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(view.size(), Vec2(1280, 720));
    EXPECT_EQ(view.pieces(), Pieces{"title_picture"});
}

// The lists are compared in order. The mechanisms switch decides between title picture and room
// for the counter, while the workbench and the memory show their own pieces with it off. The flags
// act in one scene: personal_motive adds the ring stain on the counter but nothing in the
// workbench or archive, and the workbench row shows that backroom_open and photo_found add nothing
// there.
TEST(WorldView, PiecesByState)
{
    struct Case {
        const char* what;
        std::string scene;
        bool mechanisms, backroom, photo, motive;
        Pieces pieces;
    };
    const Case cases[] = {
        {"title picture: the room flags change nothing", "counter", false, true, true, true, {"title_picture"}},
        {"memory, whatever the room switch", "memory", true, false, false, false, {"memory_picture", "beams"}},
        {"memory without the room switch", "memory", false, true, true, false, {"memory_picture", "beams"}},
        {"counter",
         "counter",
         true,
         false,
         false,
         false,
         {"ground", "window", "shelf", "desk", "hanging_lamp", "无名包裹", "纸条", "柜台委托", "柜台木板", "lamp_glow",
          "vignette"}},
        {"counter with the ring stain",
         "counter",
         true,
         false,
         false,
         true,
         {"ground", "window", "shelf", "desk", "hanging_lamp", "无名包裹", "ring_stain", "纸条", "柜台委托", "柜台木板",
          "lamp_glow", "vignette"}},
        {"workbench, with or without the room switch",
         "workbench",
         false,
         true,
         true,
         true,
         {"ground", "window", "shelf", "desk", "hanging_lamp", "圆片锁扣", "唱机", "封套残页", "唱针盒", "lamp_glow",
          "vignette"}},
        {"archive, lift closed, no photo",
         "archive",
         true,
         false,
         false,
         false,
         {"ground", "window", "shelf", "desk", "后室声控门", "旧抽屉", "账本", "旧地板", "音乐盒", "lamp_glow",
          "vignette"}},
        {"archive, lift open",
         "archive",
         true,
         true,
         false,
         false,
         {"ground", "window", "shelf", "desk", "后室声控门", "后室升降机", "旧抽屉", "账本", "旧地板", "音乐盒",
          "lamp_glow", "vignette"}},
        {"archive, photo found",
         "archive",
         true,
         false,
         true,
         true,
         {"ground", "window", "shelf", "desk", "后室声控门", "旧抽屉", "账本", "旧地板", "音乐盒", "旧照片",
          "lamp_glow", "vignette"}},
    };
    for (const auto& c : cases) {
        WorldView view;
        view.scene_id = c.scene;
        view.show_mechanisms = c.mechanisms;
        view.backroom_open = c.backroom;
        view.photo_found = c.photo;
        view.personal_motive = c.motive;
        EXPECT_EQ(view.pieces(), c.pieces) << c.what;
    }
}

// The count is 50 × density, rounded: 0.3 gives 15, and 0.51 gives 25.5, which becomes 26. Density
// 0 draws no rain.
TEST(WorldView, RainFollowsTheEffectsDensity)
{
    struct Case {
        float density;
        int streaks;
    };
    // Phone quality 0, 1 and 2; 32.5 rounds half up.
    const Case cases[] = {{0.3f, 15}, {0.65f, 33}, {1.0f, 50}, {0.0f, 0}, {0.51f, 26}};
    for (const auto& c : cases)
        EXPECT_EQ(WorldView::rain_streak_count(c.density), c.streaks) << c.density;
}

// The pointer starts at the centre (640, 360) and closes the share 1 - exp(-4 × delta) of its gap
// to the mouse. After 0.5 s that is about 0.865, so x is near 640 + 346 = 986 and y near 360 - 173
// = 187.
TEST(WorldView, ClockAndPointerEase)
{
    WorldView view;
    view.step(0.5, Vec2(1040, 160));
    EXPECT_FLOAT_EQ(view.time, 0.5f);
    float k = static_cast<float>(1.0 - std::exp(-4.0 * 0.5));
    EXPECT_NEAR(view.pointer.x, 640 + 400 * k, 1e-3);
    EXPECT_NEAR(view.pointer.y, 360 - 200 * k, 1e-3);
    // Small steps add up to the same clock and reach the mouse in time.
    for (int i = 0; i < 300; ++i)
        view.step(1.0 / 60, Vec2(1040, 160));
    // 300 frames of 1/60 s add 5 seconds to the first half second.
    EXPECT_NEAR(view.time, 5.5f, 1e-3);
    EXPECT_NEAR(view.pointer.x, 1040, 0.05);
    EXPECT_NEAR(view.pointer.y, 160, 0.05);
}

// Under reduced motion the clock keeps its value, so the beams worked out from it stay put, and
// the pointer eases to the centre of the canvas, not to the mouse.
TEST(WorldView, ReducedMotionFreezesTheClockAndCentresTheLight)
{
    WorldView view;
    view.time = 12.0f;
    view.pointer = Vec2(1200, 700);
    view.reduced_motion = true;
    float beam_before = WorldView::beam_x(3, view.time);
    for (int i = 0; i < 240; ++i)
        view.step(1.0 / 60, Vec2(0, 0)); // the mouse is ignored
    EXPECT_FLOAT_EQ(view.time, 12.0f);
    EXPECT_FLOAT_EQ(WorldView::beam_x(3, view.time), beam_before);
    // Four seconds leave exp(-16) of the starting gap of 560, far less than 0.1.
    EXPECT_NEAR(view.pointer.x, 640, 0.1);
    EXPECT_NEAR(view.pointer.y, 360, 0.1);
    // With the pointer centred, the lamp's light is at its resting place (632, 327).
    Vec2 lamp = WorldView::lamp_centre(view.pointer);
    EXPECT_NEAR(lamp.x, 632, 0.01);
    EXPECT_NEAR(lamp.y, 327, 0.01);
}

// The lamp's centre is (632, 327) plus a fortieth of the pointer's offset from (640, 360). For the
// pointer (840, 160) that is 200 / 40 = 5 to the right and 5 up, so (637, 322).
TEST(WorldView, LampDriftsWithThePointer)
{
    struct Case {
        Vec2 pointer, centre;
    };
    const Case cases[] = {
        {{640, 360}, {632, 327}}, {{1280, 720}, {648, 336}}, {{0, 0}, {616, 318}}, {{840, 160}, {637, 322}}};
    for (const auto& c : cases) {
        Vec2 got = WorldView::lamp_centre(c.pointer);
        EXPECT_NEAR(got.x, c.centre.x, 1e-3) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(got.y, c.centre.y, 1e-3) << c.pointer.x << "," << c.pointer.y;
    }
}

// Beam i has its place at 129 + 109 × i and sways at most 3 units to either side. At time 0 its
// offset is 3 × sin(i), so neighbours are out of step: beam 2 stands at 347 + 2.73, about 349.7.
TEST(WorldView, BeamsSwayAboutTheirPlaces)
{
    for (int i = 0; i < WorldView::BEAM_COUNT; ++i) {
        float base = 129.0f + 109.0f * static_cast<float>(i);
        EXPECT_NEAR(WorldView::beam_x(i, 0), base + 3 * std::sin(static_cast<float>(i)), 1e-3) << i;
        // The small extra on the limit allows for float rounding at the ends of the sway.
        for (float t : {1.0f, 7.5f, 40.0f})
            EXPECT_LE(std::fabs(WorldView::beam_x(i, t) - base), 3.0f + 1e-4f) << i;
    }
    // A beam that ignored the time would pass the checks above, so one beam is compared at two
    // times.
    EXPECT_NE(WorldView::beam_x(2, 0), WorldView::beam_x(2, 5));
}

// Day 1 has a glass colour of its own, while days 2 and 3 share one.
TEST(WorldView, StateColours)
{
    EXPECT_EQ(WorldView::glass_color(1), Color::hex("#18313e"));
    EXPECT_EQ(WorldView::glass_color(2), Color::hex("#2a4047"));
    EXPECT_EQ(WorldView::glass_color(3), Color::hex("#2a4047"));
    EXPECT_EQ(WorldView::door_lamp_color(true), Color::hex("#8aa691"));
    EXPECT_EQ(WorldView::door_lamp_color(false), Color::hex("#566967"));
}

// The counter's window is the same rectangle that the scene geometry test expects as the bounds of
// the outline "雨窗". A scene without a window gives a rectangle with no area.
TEST(WorldView, WindowsOfTheRooms)
{
    EXPECT_EQ(WorldView::window_rect("counter"), Rect2(60, 102, 362, 282));
    EXPECT_EQ(WorldView::window_rect("workbench"), Rect2(54, 110, 283, 241));
    EXPECT_EQ(WorldView::window_rect("archive"), Rect2(58, 108, 269, 269));
    EXPECT_FALSE(WorldView::window_rect("memory").has_area());
}

// The picture is scaled by the larger of the two ratios of area to picture and then centred, so it
// leaves no gap and overflows on one axis at most. For the 21:9 row the ratios are 1680 / 1280 =
// 1.3125 and 1: the height becomes 945, and the extra 225 is split into 112.5 above and below. A
// picture of zero size has no ratio, so the area itself comes back.
TEST(WorldView, MemoryPictureCoversTheVisibleArea)
{
    struct Case {
        const char* what;
        Vec2 picture;
        Rect2 visible, cover;
    };
    const Case cases[] = {
        {"same aspect", {640, 360}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {"21:9 window: wider, cropped top and bottom", {1280, 720}, {-200, 0, 1680, 720}, {-200, -112.5f, 1680, 945}},
        {"tall phone: cropped at the sides", {1280, 720}, {0, -180, 1280, 1080}, {-320, -180, 1920, 1080}},
        {"square picture", {500, 500}, {0, 0, 1280, 720}, {0, -280, 1280, 1280}},
        {"empty picture keeps the area", {0, 0}, {0, 0, 1280, 720}, {0, 0, 1280, 720}},
    };
    for (const auto& c : cases) {
        Rect2 got = WorldView::cover_rect(c.picture, c.visible);
        EXPECT_NEAR(got.x(), c.cover.x(), 1e-3) << c.what;
        EXPECT_NEAR(got.y(), c.cover.y(), 1e-3) << c.what;
        EXPECT_NEAR(got.w(), c.cover.w(), 1e-3) << c.what;
        EXPECT_NEAR(got.h(), c.cover.h(), 1e-3) << c.what;
    }
}

// One view is drawn twice with no step() between, so draw() must not move the state on. The
// comparison covers the numbers of vertices and indices, not their positions.
TEST(WorldView, TheSameStatePaintsTheSameFrame)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    for (const char* scene : {"counter", "workbench", "archive", "memory"}) {
        WorldView view;
        view.scene_id = scene;
        view.show_mechanisms = true;
        // With the flags set, the optional pieces of the counter and the archive are part of the
        // comparison too.
        view.backroom_open = view.photo_found = view.personal_motive = true;
        view.time = 3.25f;
        Canvas first, second;
        first.begin_frame(1280, 720);
        second.begin_frame(1280, 720);
        view.draw(first);
        view.draw(second);
        // Two empty frames would also be equal, so something must have been drawn.
        EXPECT_GT(first.draw_list().vertices.size(), 0u) << scene;
        EXPECT_EQ(first.draw_list().vertices.size(), second.draw_list().vertices.size()) << scene;
        EXPECT_EQ(first.draw_list().indices.size(), second.draw_list().indices.size()) << scene;
    }
}

// The three densities stand for 15, 33 and 50 streaks. The rest of the view is the same in each
// run, so the difference in vertices comes from the rain.
TEST(WorldView, FewerStreaksDrawLess)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    auto vertices = [](float density) {
        WorldView view;
        view.scene_id = "counter";
        view.show_mechanisms = true;
        view.effects_density = density;
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        view.draw(canvas);
        return canvas.draw_list().vertices.size();
    };
    EXPECT_LT(vertices(0.3f), vertices(0.65f));
    EXPECT_LT(vertices(0.65f), vertices(1.0f));
}

// The fraction is written as separate texts for numerator and denominator, after the whole number.
// Since the full list is compared, this also shows that the workbench writes no other text. The
// mechanisms switch stays off, as the workbench does not need it.
TEST(WorldView, TheSleevePageShowsItsSpeed)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    WorldView view;
    view.scene_id = "workbench";
    Canvas canvas;
    canvas.begin_frame(1280, 720);
    std::vector<std::string> texts;
    canvas.set_text_hook([&](std::string_view t) { texts.emplace_back(t); });
    view.draw(canvas);
    EXPECT_EQ(texts, (std::vector<std::string>{"33", "1", "3"})); // 33 ⅓
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Extent of what a piece drew, in target pixels (the canvas starts at identity).
Rect2 drawn_extent(const Canvas& canvas, std::size_t first_vertex)
{
    const auto& vertices = canvas.draw_list().vertices;
    // The limits start inside out so that the first vertex replaces them all. If nothing was drawn
    // from first_vertex on, they stay that way and the result has a negative size, so the caller
    // must have drawn something.
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (std::size_t i = first_vertex; i < vertices.size(); ++i) {
        l = std::min(l, vertices[i].x);
        t = std::min(t, vertices[i].y);
        r = std::max(r, vertices[i].x);
        b = std::max(b, vertices[i].y);
    }
    return Rect2(l, t, r - l, b - t);
}

TEST(WorldView, OnAWideWindowTheTitleStretchesAndTheMemoryIsCropped)
{
    GameData::set_root(QM_TEST_DATA_DIR);
    const Rect2 wide(-200, 0, 1680, 720); // 21:9
    WorldView view;
    // The visible area is set by hand and starts at x = -200, so a picture that filled just the
    // 1280-wide canvas would fall short on both sides.
    view.content_bounds = wide;
    {
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        view.draw(canvas);
        EXPECT_EQ(drawn_extent(canvas, 0), wide); // the full visible width, aspect not kept
    }
    view.scene_id = "memory";
    view.reduced_motion = true;
    {
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        view.draw(canvas);
        // The extent is read from the vertices, which the clip does not cut. It therefore shows
        // the whole scaled picture, including the parts above 0 and below 720 that the crop hides.
        Rect2 all = drawn_extent(canvas, 0);
        // Width fills the visible area; height grows with it (945 for a 16:9 picture).
        EXPECT_NEAR(all.left(), -200, 1e-3);
        // The right edge is -200 + 1680 = 1480; the bottom edge below is -112.5 + 945 = 832.5.
        EXPECT_NEAR(all.right(), 1480, 1e-3);
        EXPECT_NEAR(all.top(), -112.5, 1e-3);
        EXPECT_NEAR(all.bottom(), 832.5, 1e-3);
        EXPECT_FALSE(canvas.has_clip()); // the crop's clip is popped again
    }
}

} // namespace
} // namespace qm
