// The drawn pointer's logic in a real host: the mode and caption of the control under it,
// when it shows and the system pointer hides, the hidden window after a touch, the trailing
// ring and its radius, the click pulse, the lab's overrides and the caption's placement.
#include "screens/pointer/game_cursor.h"

#include "support/host_fixture.h"

#include "engine/widgets/button.h"
#include "ui/action_button.h"
#include "ui/lab_pointer_source.h"
#include "ui/object_hit.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

InputEvent motion(Vec2 at, bool from_touch = false)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    e.from_touch = from_touch;
    return e;
}

InputEvent touch(Vec2 at, bool down)
{
    InputEvent e;
    e.kind = InputKind::ScreenTouch;
    e.position = at;
    e.pressed = down;
    return e;
}

InputEvent left(Vec2 at, bool down, MouseButton button = MouseButton::Left)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = button;
    e.position = at;
    e.pressed = down;
    e.button_mask = down && button == MouseButton::Left ? MOUSE_MASK_LEFT : 0;
    return e;
}

class CursorTest : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->clear(host->overlay);
        host->page = "room";
        cursor = host->game_cursor;
        ASSERT_NE(cursor, nullptr);
        step(2);
    }

    void move(Vec2 to, bool from_touch = false)
    {
        app->push_input(motion(to, from_touch));
        step();
    }

    ObjectHit* hotspot(Rect2 box, const std::string& caption, const std::string& kind)
    {
        auto hit = std::make_unique<ObjectHit>();
        hit->set_rect(box);
        hit->outline = {{0, 0}, {box.w(), 0}, {box.w(), box.h()}, {0, box.h()}};
        hit->caption = caption;
        hit->kind = kind;
        return host->overlay->add_child(std::move(hit));
    }

    GameCursor* cursor = nullptr;
};

TEST_F(CursorTest, StartsAsAFullWindowLayerAboveTheTransition)
{
    EXPECT_EQ(cursor->z_index(), 110);
    EXPECT_EQ(cursor->mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(cursor->size(), host->viewport_size());
    EXPECT_EQ(cursor->parent(), host);
    EXPECT_FLOAT_EQ(cursor->radius, 5.0f);
}

TEST_F(CursorTest, LeavingTheTreeGivesTheSystemPointerBack)
{
    move({640, 360});
    ASSERT_FALSE(app->system_pointer_visible());
    host->game_cursor = nullptr;
    std::unique_ptr<Control> gone = host->remove_child(cursor);
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(app->system_pointer_visible());
    // Back in the tree it takes the window again: sized to it, at the pointer, system pointer hidden.
    auto* again = host->add_child(std::move(gone));
    host->game_cursor = static_cast<GameCursor*>(again);
    EXPECT_FALSE(app->system_pointer_visible());
    EXPECT_EQ(host->game_cursor->point, Vec2(640, 360));
    EXPECT_EQ(host->game_cursor->follower, Vec2(640, 360));
}

TEST_F(CursorTest, ModeAndCaptionOfTheControlUnderThePointer)
{
    hotspot(Rect2(100, 100, 120, 80), "查看唱机", "inspect");
    hotspot(Rect2(300, 100, 120, 80), "拿起湿纸包裹", "take");
    host->button(host->overlay, "继续游戏", Rect2(500, 100, 200, 52), [] {});
    auto* plain = host->overlay->add<Button>("无标记");
    plain->set_rect(Rect2(100, 300, 120, 60));
    auto* wrong_type = host->overlay->add<Button>("数字");
    wrong_type->set_rect(Rect2(300, 300, 120, 60));
    wrong_type->set_meta("cursor_kind", 3.0);
    wrong_type->set_meta("cursor_caption", true);
    auto* lever = host->overlay->add<Control>();
    lever->set_rect(Rect2(500, 300, 200, 60));
    lever->set_meta("cursor_kind", std::string("drag"));
    lever->set_meta("cursor_caption", std::string("拖动转速拨杆，方向键每次调一格"));
    // A veil that ignores the mouse never counts, even with metadata of its own.
    auto* veil = host->overlay->add<Control>();
    veil->set_rect(Rect2(480, 280, 260, 120));
    veil->set_mouse_filter(MouseFilter::Ignore);
    veil->set_meta("cursor_kind", std::string("take"));
    veil->set_meta("cursor_caption", std::string("不该出现"));
    auto* grabbed = host->overlay->add<Control>();
    grabbed->set_rect(Rect2(800, 300, 100, 60));
    grabbed->set_meta("cursor_kind", std::string("grab"));
    step();

    struct Row {
        Vec2 at;
        const char* mode;
        const char* caption;
    };
    const Row rows[] = {
        {{150, 130}, "inspect", "查看唱机"},
        {{350, 130}, "take", "拿起湿纸包裹"},
        {{600, 120}, "select", ""},
        {{150, 320}, "", ""},
        {{350, 320}, "", ""},
        {{600, 320}, "drag", "拖动转速拨杆，方向键每次调一格"},
        {{490, 290}, "", ""}, // only the veil there
        {{850, 320}, "grab", ""},
        {{1000, 600}, "", ""},
    };
    for (const auto& r : rows) {
        move(r.at);
        EXPECT_EQ(cursor->mode, r.mode) << r.at.x << "," << r.at.y;
        EXPECT_EQ(cursor->caption, r.caption) << r.at.x << "," << r.at.y;
        EXPECT_EQ(cursor->point, r.at);
    }
}

TEST_F(CursorTest, RingGrowsOverAControlAndShrinksBackSoonAfterLeaving)
{
    hotspot(Rect2(100, 100, 120, 80), "查看唱机", "inspect");
    step();
    move({150, 130});
    run_for(0.5);
    EXPECT_NEAR(cursor->radius, 13.0f, 0.01f);
    EXPECT_EQ(cursor->mode, "inspect");
    move({700, 500});
    EXPECT_EQ(cursor->mode, "");
    // Eases, does not jump: one frame covers 1 − e^(−16/60) of the way.
    EXPECT_NEAR(cursor->radius, 13.0f - 8.0f * (1.0f - std::exp(-16.0f / 60.0f)), 0.01f);
    run_for(0.35);
    EXPECT_LT(cursor->radius, 5.05f);
    EXPECT_GE(cursor->radius, 5.0f);
}

TEST_F(CursorTest, FollowerTrailsUnlessMotionIsReduced)
{
    move({200, 200});
    run_for(0.5);
    EXPECT_NEAR(cursor->follower.x, 200.0f, 0.01f);
    move({600, 400});
    // One frame at 60 Hz covers 1 − e^(−36/60) of the way.
    float part = 1.0f - std::exp(-36.0f / 60.0f);
    EXPECT_NEAR(cursor->follower.x, 200.0f + 400.0f * part, 0.5f);
    EXPECT_NEAR(cursor->follower.y, 200.0f + 200.0f * part, 0.5f);

    host->preferences->reduced_motion = true;
    move({900, 100});
    EXPECT_EQ(cursor->follower, Vec2(900, 100));
    // The clock that turns the "rotate" arc keeps running.
    double before = cursor->clock;
    run_for(0.5);
    EXPECT_NEAR(cursor->clock - before, 0.5, 0.02);
}

TEST_F(CursorTest, WhenTheDrawnPointerShows)
{
    struct Row {
        const char* name;
        std::function<void()> setup;
        bool drawn;
    };
    const Row rows[] = {
        {"in the window on a page", [] {}, true},
        {"on the splash", [this] { host->page = "splash"; }, false},
        {"custom pointer off", [this] { host->preferences->custom_cursor = false; }, false},
        {"window without focus", [this] { app->push_system(SystemEvent::FocusOut); }, false},
        {"pointer left the viewport",
         [this] {
             app->push_input(motion({-4, 300}));
         },
         false},
        {"pointer below the viewport",
         [this] {
             app->push_input(motion({640, 725}));
         },
         false},
        {"phone via the override", [this] { host->preferences->mobile_override = true; }, false},
    };
    for (const auto& r : rows) {
        host->page = "room";
        host->preferences->custom_cursor = true;
        host->preferences->mobile_override = false;
        app->push_system(SystemEvent::FocusIn);
        move({640, 360});
        ASSERT_TRUE(cursor->is_visible()) << r.name;
        ASSERT_FALSE(app->system_pointer_visible()) << r.name;

        r.setup();
        step();
        EXPECT_EQ(cursor->is_visible(), r.drawn) << r.name;
        // The system pointer stands in whenever the drawn one is not shown.
        EXPECT_EQ(app->system_pointer_visible(), !r.drawn) << r.name;
    }
    // Turning the preference back on hides the system pointer again from the next frame.
    host->preferences->mobile_override = false;
    host->preferences->custom_cursor = false;
    step();
    EXPECT_TRUE(app->system_pointer_visible());
    host->preferences->custom_cursor = true;
    step();
    EXPECT_FALSE(app->system_pointer_visible());
    EXPECT_TRUE(cursor->is_visible());
}

TEST_F(CursorTest, TouchHidesThePointerForItsWindowUntilARealMouseMoves)
{
    move({640, 360});
    ASSERT_TRUE(cursor->is_visible());

    // Hidden at once, for 1.8 s of game time; motion made from the touch keeps it hidden.
    app->push_input(touch({500, 300}, true));
    step();
    EXPECT_FALSE(cursor->is_visible());
    EXPECT_TRUE(app->system_pointer_visible());
    EXPECT_GE(cursor->touch_until_msec, cursor->now_msec() + 1700);
    EXPECT_LE(cursor->touch_until_msec, cursor->now_msec() + 1800);
    app->push_input(touch({500, 300}, false));
    run_for(0.2);
    move({520, 310}, true);
    run_for(1.0);
    EXPECT_FALSE(cursor->is_visible());
    run_for(0.7);
    EXPECT_TRUE(cursor->is_visible());
    EXPECT_FALSE(app->system_pointer_visible());

    // A real mouse brings it back in the next frame.
    app->push_input(touch({500, 300}, true));
    app->push_input(touch({500, 300}, false));
    run_for(0.3);
    EXPECT_FALSE(cursor->is_visible());
    move({530, 320});
    EXPECT_EQ(cursor->touch_until_msec, 0);
    EXPECT_TRUE(cursor->is_visible());
}

TEST_F(CursorTest, LeftPressStartsThePulse)
{
    move({400, 400});
    run_for(0.5);
    EXPECT_FLOAT_EQ(cursor->pulse, 1.0f);
    // Only the left button pulses.
    app->push_input(left({400, 400}, true, MouseButton::Right));
    step();
    EXPECT_FLOAT_EQ(cursor->pulse, 1.0f);
    app->push_input(left({400, 400}, true));
    step();
    EXPECT_NEAR(cursor->pulse, 2.7f / 60.0f, 1e-3f);
    app->push_input(left({400, 400}, false));
    run_for(0.2);
    EXPECT_GT(cursor->pulse, 0.5f);
    EXPECT_LT(cursor->pulse, 1.0f);
    run_for(0.2);
    EXPECT_FLOAT_EQ(cursor->pulse, 1.0f);
}

struct FakeLab : LabPointerSource {
    int stage_ = 0;
    bool drag_ = false;
    Vec2 machine_{600, 500};
    bool ringing_ = false;
    int stage() const override { return stage_; }
    bool drag_machine() const override { return drag_; }
    Vec2 machine_pos() const override { return machine_; }
    bool ringing() const override { return ringing_; }
};

TEST(CursorLabRules, OverridesInOrder)
{
    struct Row {
        int stage;
        bool drag;
        bool ringing;
        Vec2 at;
        const char* before;
        const char* want;
    };
    const Row rows[] = {
        {2, false, false, {398 + 100, 364}, "", "rotate"},
        {2, false, false, {398 + 49, 364}, "inspect", "inspect"}, // inner edge excluded
        {2, false, false, {398 + 49.5f, 364}, "", "rotate"},
        {2, false, false, {398, 364 - 202.9f}, "", "rotate"},
        {2, false, false, {398, 364 + 203}, "take", "take"},     // outer edge excluded
        {2, false, false, {398, 364}, "", ""},                   // the hub
        {3, false, false, {398 + 100, 364}, "select", "select"}, // rings only on mechanism 2
        {4, false, false, {600, 500}, "", "grab"},
        {4, false, false, {600 - 74, 500 - 41}, "", "grab"},      // the box's corner
        {4, false, false, {600 + 75, 500}, "inspect", "inspect"}, // just outside
        {3, false, false, {600, 500}, "", ""},                    // the recorder only on mechanism 4
        {2, true, false, {398 + 100, 364}, "", "grab"},           // a drag beats the rings
        {0, true, false, {10, 10}, "", "grab"},
        {2, true, true, {398 + 100, 364}, "", "record"}, // the bell beats everything
        {5, false, true, {10, 10}, "select", "record"},
    };
    for (const auto& r : rows) {
        FakeLab lab;
        lab.stage_ = r.stage;
        lab.drag_ = r.drag;
        lab.ringing_ = r.ringing;
        EXPECT_EQ(GameCursor::lab_mode(lab, r.at, r.before), r.want)
            << "stage " << r.stage << " at " << r.at.x << "," << r.at.y;
    }
}

// A lab screen placed off the origin: the pointer is read in its local units.
struct LabScreen : Control, FakeLab {};

TEST_F(CursorTest, OnTheLabPageTheLabsStateWinsOverTheControlUnderThePointer)
{
    hotspot(Rect2(400, 300, 300, 200), "铃", "inspect");
    auto* lab = host->overlay->add<LabScreen>();
    lab->set_rect(Rect2(100, 0, 1180, 720));
    lab->set_mouse_filter(MouseFilter::Ignore);
    lab->stage_ = 2;
    host->puzzle_lab = lab->handle<Control>();
    step();

    // Viewport (598, 364) is lab-local (498, 364): 100 from the ring centre.
    move({598, 364});
    EXPECT_EQ(cursor->mode, "inspect"); // not on the lab's page yet
    EXPECT_EQ(cursor->caption, "铃");
    host->page = "mechanism";
    step();
    EXPECT_EQ(cursor->mode, "rotate");
    EXPECT_EQ(cursor->caption, "铃"); // the caption stays the control's
    lab->stage_ = 1;
    step();
    EXPECT_EQ(cursor->mode, "inspect");
    lab->ringing_ = true;
    step();
    EXPECT_EQ(cursor->mode, "record");
    // Once the lab is gone the metadata decides again.
    host->puzzle_lab = Handle<Control>();
    step();
    EXPECT_EQ(cursor->mode, "inspect");
}

TEST(CursorCaption, StaysInsideTheViewport)
{
    const Vec2 viewport{1280, 720};
    const float width = 100;
    struct Row {
        const char* name;
        Vec2 at;
        Vec2 want;
    };
    const Row rows[] = {
        {"beside the point", {400, 300}, {424, 330}},  {"near the right edge", {1250, 300}, {1280 - 100 - 20, 330}},
        {"near the bottom", {400, 700}, {424, 700}},   {"near the top", {400, -10}, {424, 30}},
        {"left of the window", {-40, 300}, {12, 330}}, {"bottom-right corner", {1279, 719}, {1160, 700}},
    };
    for (const auto& r : rows) {
        Vec2 got = GameCursor::caption_baseline(r.at, width, viewport);
        EXPECT_FLOAT_EQ(got.x, r.want.x) << r.name;
        EXPECT_FLOAT_EQ(got.y, r.want.y) << r.name;
    }
    // A caption wider than the window keeps its left end 12 units in.
    EXPECT_FLOAT_EQ(GameCursor::caption_baseline({600, 300}, 1400, viewport).x, 12.0f);
}

} // namespace
} // namespace qm
