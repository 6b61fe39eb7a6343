// The rain on the room's window behind a page's frosted pane, drawn through GL: the room and
// the pane's blur are kept as the page's still backdrop while only the streaks are painted
// and frosted again, and every such frame is the same, pixel for pixel, as the room and its
// pane drawn whole at the same moment of the rain.
#include "support/host_fixture.h"

#include "engine/draw/image.h"
#include "engine/scene/input_event.h"
#include "screens/world/frosted_streaks.h"
#include "screens/world/world_view.h"

#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

// How many pixels of two same-sized pictures differ inside `box` (the whole picture when empty).
int differing(const Image& a, const Image& b, Rect2 box = Rect2())
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int x0 = 0, y0 = 0, x1 = a.width(), y1 = a.height();
    if (box.has_area()) {
        x0 = static_cast<int>(box.left());
        y0 = static_cast<int>(box.top());
        x1 = static_cast<int>(box.right());
        y1 = static_cast<int>(box.bottom());
    }
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// At the design size and at the first run's 1920×1080, where the room's units are not the
// render buffer's pixels.
class FrostedStreakFrames : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, false, GetParam().first, GetParam().second);
        ASSERT_TRUE(host->has_display());
        world = dynamic_cast<WorldView*>(host->world);
        ASSERT_NE(world, nullptr);
        world->scene_id = "workbench";
        world->show_mechanisms = true;
        world->show();
        // The pointer rests where the room's parallax already is: nothing but the rain moves.
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        move.position = world->to_viewport(world->pointer);
        app->push_input(move);
        host->begin_page("hint", "雨还在下");
        step(3);
        streaks = dynamic_cast<FrostedStreaks*>(host->overlay->find_child("FrostedStreaks", false));
        ASSERT_NE(streaks, nullptr);
    }

    // The frame whose rain stands at `rain_s` seconds, with the streaks drawn apart over the
    // kept backdrop (the frames before it drawn the same way) or the room drawn whole.
    Image frame_at(float rain_s, bool apart, const std::string& name)
    {
        streaks->set_visible(apart);
        for (int i = 0; i < 3; ++i) {
            world->time = rain_s - static_cast<float>(STEP_S) * static_cast<float>(3 - i);
            step();
        }
        reused = app->last_stats().backdrops_reused;
        EXPECT_NEAR(world->time, rain_s, 1e-4);
        return capture(name + "_" + std::to_string(GetParam().first));
    }

    // The frame whose eased pointer starts from `from` in its last step, the pointer on its
    // way to `mouse`: the lamp's light follows it beneath the pane.
    Image frame_with_light(Vec2 from, Vec2 mouse, bool apart, const std::string& name)
    {
        streaks->set_visible(apart);
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        move.position = world->to_viewport(mouse);
        app->push_input(move);
        for (int i = 0; i < 3; ++i) {
            world->time = 4.0f + static_cast<float>(STEP_S) * static_cast<float>(i);
            world->pointer = from + Vec2(6, 4) * static_cast<float>(i - 2);
            step();
        }
        reused = app->last_stats().backdrops_reused;
        EXPECT_TRUE(world->light_moving());
        return capture(name + "_" + std::to_string(GetParam().first));
    }

    WorldView* world = nullptr;
    FrostedStreaks* streaks = nullptr;
    int reused = 0;
};

TEST_P(FrostedStreakFrames, KeptBackdropWithItsStreaksMatchesTheRoomDrawnWhole)
{
    const float moments[] = {2.0f, 7.25f, 31.5f};
    for (float t : moments) {
        SCOPED_TRACE(t);
        Image whole = frame_at(t, false, "frosted_streaks_whole_" + std::to_string(static_cast<int>(t)));
        Image apart = frame_at(t, true, "frosted_streaks_apart_" + std::to_string(static_cast<int>(t)));
        EXPECT_GT(reused, 0) << "the room and its pane are kept while only the rain moves";
        EXPECT_EQ(differing(whole, apart), 0);
    }
}

TEST_P(FrostedStreakFrames, RainKeepsFallingBehindThePane)
{
    Image early = frame_at(2.0f, true, "frosted_streaks_early");
    Image late = frame_at(2.5f, true, "frosted_streaks_late");
    EXPECT_GT(reused, 0);
    Rect2 glass = world->global_transform().apply(world->streak_glass());
    // The streaks show, blurred, through the pane over the window, and nowhere far from it.
    EXPECT_GT(differing(early, late, glass), 50);
    EXPECT_EQ(differing(early, late), differing(early, late, glass.grown(FrostedStreaks::REACH_PX)));
}

TEST_P(FrostedStreakFrames, TheLampsLightFollowsThePointerBehindThePaneOverTheKeptBackdrop)
{
    struct Case {
        const char* name;
        Vec2 from, mouse;
    } cases[] = {
        {"towards_the_corner", Vec2(640, 360), Vec2(40, 30)},
        {"across_the_window", Vec2(300, 200), Vec2(1200, 650)},
        {"from_the_edge", Vec2(1270, 700), Vec2(620, 380)},
    };
    std::vector<Image> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image whole = frame_with_light(c.from, c.mouse, false, std::string("frosted_light_whole_") + c.name);
        Image apart = frame_with_light(c.from, c.mouse, true, std::string("frosted_light_apart_") + c.name);
        EXPECT_GT(reused, 0) << "the room and its pane are kept while the light moves";
        EXPECT_EQ(differing(whole, apart), 0);
        shown.push_back(apart);
    }
    // The light moved between the cases: the pane shows it.
    EXPECT_GT(differing(shown[0], shown[2]), 1000);
}

TEST_P(FrostedStreakFrames, UnderReducedMotionTheStillStreaksStayInTheRoomsOwnPicture)
{
    host->preferences->reduced_motion = true;
    world->pointer = Vec2(640, 360); // where reduced motion holds it: the light stands still
    auto frame = [&](bool apart, const std::string& name) {
        streaks->set_visible(apart);
        step(3);
        EXPECT_FALSE(world->light_moving());
        return capture(name + "_" + std::to_string(GetParam().first));
    };
    Image whole = frame(false, "frosted_still_rain_whole");
    Image apart = frame(true, "frosted_still_rain_apart");
    EXPECT_EQ(differing(whole, apart), 0);
}

TEST_P(FrostedStreakFrames, ClosingThePageGivesTheRoomItsStreaksBack)
{
    step();
    EXPECT_TRUE(world->streaks_apart);
    host->clear(host->overlay);
    step();
    EXPECT_FALSE(world->streaks_apart);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FrostedStreakFrames,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}), [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
