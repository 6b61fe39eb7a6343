// The page transition: how long it swallows input, which picture it shows, reduced motion,
// and what each kind looks like along its run (PNGs when QM_CAPTURE_DIR names a folder).
#include "support/host_fixture.h"

#include "engine/draw/image.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "ui/action_button.h"
#include "ui/carry.h"

#include <cmath>
#include <cstdlib>

namespace qm {
namespace {

using testing_support::HostFixture;

class CarryTest : public HostFixture {
protected:
    void SetUp() override
    {
        open();
        host->world->hide();
    }

    void click(Vec2 at)
    {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = at;
        e.pressed = true;
        app->push_input(e);
        e.pressed = false;
        app->push_input(e);
    }
};

// Started from a press inside a frame, as the door starts it, a run keeps `busy` for the
// kind's duration: it ends in the first frame whose end lies that long after the press.
TEST_F(CarryTest, BusyExactlyForTheKindsDuration)
{
    struct Row {
        int kind;
        double seconds;
    };
    const Row rows[] = {{-1, 0.28}, {0, 0.28}, {1, 0.28}, {2, 0.28}, {3, 0.34}, {4, 0.22}};
    const double dt = 1.0 / 64; // no duration falls on a frame's end
    auto* trigger = host->overlay->add<Button>("换页");
    trigger->set_rect(Rect2(540, 330, 200, 60));
    int kind = 0;
    double pressed_at = -1;
    trigger->pressed.connect(*trigger, [&] {
        pressed_at = tree->time();
        host->carry->carry(app->grab_frame(), Vec2(640, 360), false, false, kind);
    });
    step(2, dt);
    for (const auto& r : rows) {
        kind = r.kind;
        pressed_at = -1;
        click(trigger->to_viewport(trigger->local_rect().center()));
        int frames = 0;
        do {
            step(1, dt);
            ++frames;
        } while (host->carry->busy && frames < 200);
        ASSERT_GE(pressed_at, 0) << "kind " << r.kind;
        double busy_for = tree->time() - pressed_at;
        EXPECT_EQ(frames, static_cast<int>(std::ceil(r.seconds / dt))) << "kind " << r.kind;
        EXPECT_GE(busy_for, r.seconds) << "kind " << r.kind;
        EXPECT_LT(busy_for, r.seconds + dt) << "kind " << r.kind;
        EXPECT_FALSE(host->carry->is_visible());
    }
}

TEST_F(CarryTest, OriginAndAspectFollowTheViewport)
{
    host->carry->carry(app->grab_frame(), Vec2(640, 360), true, false, -1);
    EXPECT_EQ(host->carry->transition_kind, 1);
    EXPECT_NEAR(host->carry->origin.x, 640.0f / host->viewport_size().x, 1e-6);
    EXPECT_NEAR(host->carry->viewport_aspect, host->viewport_size().x / host->viewport_size().y, 1e-5);
}

TEST_F(CarryTest, PressesDuringTheRunReachNoControl)
{
    int presses = 0;
    host->button(host->overlay, "继续游戏", Rect2(540, 330, 200, 60), [&] { ++presses; });
    step(2);
    host->carry->carry(app->grab_frame(), Vec2(640, 360), false, false, 0);
    click(Vec2(640, 360));
    step(2);
    EXPECT_EQ(presses, 0);
    run_for(0.4);
    ASSERT_FALSE(host->carry->busy);
    click(Vec2(640, 360));
    step(2);
    EXPECT_EQ(presses, 1);
}

TEST_F(CarryTest, ReducedMotionEndsARunAndSwallowsNothing)
{
    host->carry->carry(app->grab_frame(), Vec2(10, 10), false, false, 2);
    ASSERT_TRUE(host->carry->busy);
    host->carry->carry(app->grab_frame(), Vec2(10, 10), false, true, 2);
    EXPECT_FALSE(host->carry->busy);
    EXPECT_FALSE(host->carry->is_visible());
    EXPECT_EQ(host->carry->mouse_filter(), MouseFilter::Ignore);
}

TEST_F(CarryTest, EachKindDrawsTheOldFrameAndLetsItGo)
{
    // The old page: a bright field; the new page: dark. Mid-run both show somewhere.
    auto* old_page = host->block(host->overlay, Rect2(0, 0, 1280, 720), Color::hex("#d9c7a3"));
    step(2);
    const char* dir = std::getenv("QM_CAPTURE_DIR");
    for (int kind = 0; kind <= 4; ++kind) {
        host->carry->finish();
        old_page->show();
        step(2);
        auto frame = app->grab_frame();
        old_page->hide();
        host->carry->carry(frame, Vec2(320, 540), false, false, kind);
        double duration = host->carry->duration;
        step(1, 0.0);
        Image first = *app->capture_render_buffer();
        // At progress 0 the whole old picture is on screen.
        EXPECT_GT(first.pixel(1200, 40) >> 24 & 0xFF, 180u) << "kind " << kind;
        double shown = 0;
        for (double at : {0.25, 0.5, 0.75}) {
            step(1, at * duration - shown);
            shown = at * duration;
            Image img = *app->capture_render_buffer();
            if (dir)
                img.save_png(std::string(dir) + "/carry-kind" + std::to_string(kind) + "-" +
                             std::to_string(static_cast<int>(at * 100)) + ".png");
        }
        run_for(duration);
        Image last = *app->capture_render_buffer();
        EXPECT_LT(last.pixel(1200, 40) >> 24 & 0xFF, 60u) << "kind " << kind << " leaves the new page clear";
    }
}

} // namespace
} // namespace qm
