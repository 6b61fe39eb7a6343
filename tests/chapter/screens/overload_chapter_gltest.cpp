// The overload screen through the real GL renderer: the page transition of every stage
// change (its kind, its origin at two window sizes, none under reduced motion), focus given
// back by key after a rebuild, every stage, a lesson card, the paused screen and the photo's
// back captured at 1280×720 and 1920×1080 (to $QM_CAPTURE_DIR), in few draw calls.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/screens/overload_saves.h"
#include "chapter/screens/plain_button.h"
#include "models/chapter/rain_state.h"
#include "ui/carry.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

// Cases share one way in: open_at() puts the chapter on a stage, click() and key() push events
// through the app, and the checks then read the model, host->carry or a captured image.
class OverloadDrawing : public HostFixture {
protected:
    // Writes the wanted stage into a new RainChapter's model and saves it before start(false),
    // which opens the chapter from that save. The ASSERTs return only from this helper, so a
    // failed opening does not by itself stop the calling test.
    void open_at(const std::string& stage, int progress = 0, int width = 1280, int height = 720,
                 bool lessons_done = true)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["filed"] = true;
        model.overload = test::overload_at(stage, progress);
        // Marking the four lessons as done keeps their cards shut. With lessons_done false, a
        // stage that has a lesson opens under its card, and the card takes the input.
        if (lessons_done)
            for (const char* lesson : {"unwrap", "rings", "routing", "etch"})
                model.set_tutorial(std::string("overload_") + lesson, 1);
        model.view = "overload";
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(3);
        ASSERT_EQ(host->page, "rain_overload");
        // The room's own arrival under the door's transition is over.
        run_for(0.5);
        // If the arrival were still running here, a later check that a stage change set busy could
        // pass on the wrong transition.
        ASSERT_FALSE(host->carry->busy);
    }
    OverloadChapter* screen() { return dynamic_cast<OverloadChapter*>(host->rain->overload_screen.get()); }
    // Returns the first direct child of the screen's ui whose text matches exactly, or null.
    // Captions can repeat, as "→" does on the rings, so such a button has to be found by its
    // position too.
    PlainButton* button(const std::string& caption)
    {
        for (const auto& c : screen()->ui->children())
            if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == caption)
                return b;
        return nullptr;
    }
    // Moves the mouse to the button's centre, then presses and releases at that same point, with
    // one step after both. The centre goes through to_viewport(), so the click lands at either
    // window size.
    void click(const std::string& caption)
    {
        SCOPED_TRACE(caption);
        PlainButton* b = button(caption);
        ASSERT_NE(b, nullptr);
        Vec2 at = b->to_viewport(b->local_rect().center());
        InputEvent m;
        m.kind = InputKind::MouseMotion;
        m.position = at;
        app->push_input(m);
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.pressed = down;
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
            e.position = at;
            app->push_input(e);
        }
        step();
    }
    void key(Key k)
    {
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::Key;
            e.key = k;
            e.pressed = down;
            app->push_input(e);
        }
        step();
    }
    std::string at_size(int w, int h) { return "-" + std::to_string(w) + "x" + std::to_string(h); }
};

TEST_F(OverloadDrawing, EachStageChangeRunsOneTransitionOfItsKind)
{
    // press is null for the stages whose branch in the loop does its own preparation and clicks.
    // The others need just the one button named here.
    struct Change {
        const char* stage;
        const char* press;
        const char* next;
        int kind;
    };
    const Change changes[] = {
        {"contents", nullptr, "rings", 1}, // the photo first, then the box
        {"rings", nullptr, "needle", 2},      {"needle", nullptr, "lake", 1},
        {"lake", "放下唱针", "awakening", 1}, {"retreat", "回到转盘前", "threshold", 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.stage);
        open_at(c.stage);
        // Taken after open_at(), which replaces the chapter and its model; the reference holds
        // only until this round's TearDown().
        Overload& model = host->rain->model.overload;
        if (std::string(c.stage) == "contents") {
            click("翻看照片背面");
            EXPECT_FALSE(host->carry->busy) << "a flip is no change of stage";
            click("查看母盒");
        } else if (std::string(c.stage) == "rings") {
            // The aligned setting is put straight into the model, so that the lid button alone
            // causes the stage change. Turning the rings by hand is covered by the input tests.
            model.rings = {0, 2, 5};
            click("试开盒扣");
        } else if (std::string(c.stage) == "needle") {
            click("拿起黑唱针");
            // Picking up the needle changes the model but not the stage, so no transition may
            // start before the needle goes into its mount.
            EXPECT_FALSE(host->carry->busy);
            click("放入唱头卡口");
        } else {
            click(c.press);
        }
        EXPECT_EQ(model.stage, c.next);
        ASSERT_TRUE(host->carry->busy);
        EXPECT_EQ(host->carry->transition_kind, c.kind);
        // The origin is a fraction of the viewport, not a pixel position: 608 / 1280 = 0.475
        // across and 346 / 720 ≈ 0.481 down.
        EXPECT_NEAR(host->carry->origin.x, 608.0f / 1280.0f, 1e-3);
        EXPECT_NEAR(host->carry->origin.y, 346.0f / 720.0f, 1e-3);
        // Escape during the transition is dropped, by the screen and by the host.
        std::string during = model.stage;
        key(Key::Escape);
        EXPECT_EQ(host->rain->view, "overload");
        run_for(0.4);
        EXPECT_FALSE(host->carry->busy) << "one transition, over";
        EXPECT_EQ(model.stage, during);
        // The next round opens a new host, so this one is closed by hand. The framework calls
        // TearDown() once more after the body, so it has to bear being called twice.
        TearDown();
    }
}

TEST_F(OverloadDrawing, NoTransitionUnderReducedMotion)
{
    open_at("lake");
    // Set after the stage is open and before the click, so the preference has to be read when the
    // stage changes, not when the screen is built.
    host->preferences->reduced_motion = true;
    click("放下唱针");
    EXPECT_EQ(host->rain->model.overload.stage, "awakening");
    EXPECT_FALSE(host->carry->busy);
}

TEST_F(OverloadDrawing, TheTransitionsOriginIsMappedToALargerViewport)
{
    open_at("lake", 0, 1920, 1080);
    click("放下唱针");
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 1);
    // The design point (608, 346) on the fitted root, as a fraction of the viewport.
    Vec2 expected = screen()->to_viewport(OverloadChapter::TRANSITION_ORIGIN);
    EXPECT_NEAR(host->carry->origin.x, expected.x / 1920.0f, 1e-3);
    EXPECT_NEAR(host->carry->origin.y, expected.y / 1080.0f, 1e-3);
    // Pins the mapping itself with a plain number: 1920 / 1280 = 1.5, and 608 × 1.5 = 912. Without
    // it, the two checks above would agree even if to_viewport() were off.
    EXPECT_NEAR(expected.x, 912.0f, 2.0f);
    run_for(0.4);
    // Escape outside the timed stages: the door's press at the shop button's place.
    key(Key::Escape);
    // At this size the design point (160, 665) falls on (240, 997.5), and last_click has to be in
    // window pixels too.
    Vec2 shop = Vec2(160, 665) * 1.5f;
    EXPECT_NEAR(host->last_click.x, shop.x, 2.0f);
    EXPECT_NEAR(host->last_click.y, shop.y, 2.0f);
    EXPECT_EQ(host->rain->view, "room");
}

TEST_F(OverloadDrawing, KeyboardFocusComesBackToTheSameButtonAfterARebuild)
{
    open_at("rings");
    // Tab into the buttons, then onto the middle ring's "→".
    PlainButton* target = nullptr;
    // Three rings each have a "→", so the middle one is told apart by its y of 211 + 99 = 310. The
    // same number returns in the "→@260,310" key below.
    for (const auto& c : screen()->ui->children())
        if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == "→" && b->position().y == 211 + 99)
            target = b;
    ASSERT_NE(target, nullptr);
    target->grab_focus();
    key(Key::Enter);
    // The middle ring starts at 6, so one step to the right gives 7.
    EXPECT_EQ(host->rain->model.overload.rings[1], 7);
    // The owner is asked of the tree because the press rebuilds the buttons: target may be gone by
    // now and must not be used again.
    Control* focused = tree->focus_owner();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->meta_as<std::string>("action_key").value_or(""), "→@260,310");
    EXPECT_TRUE(tree->is_keyboard_mode());
    key(Key::Enter);
    // This Enter goes to whatever holds the focus, which shows that the restored button works. A
    // ring has eight places, so 7 wraps round to 0.
    EXPECT_EQ(host->rain->model.overload.rings[1], 0);
    // The lesson card takes the focus on its button, and gives none back when closed.
    click("操作说明");
    ASSERT_NE(tree->focus_owner(), nullptr);
    EXPECT_EQ(dynamic_cast<PlainButton*>(tree->focus_owner())->text(), "开始操作");
    key(Key::Enter);
    EXPECT_FALSE(screen()->lesson_open);
}

TEST_F(OverloadDrawing, CapturesOfEveryStageACardThePauseAndThePhotosBack)
{
    struct Shot {
        const char* stage;
        int progress;
        const char* name;
    };
    // progress is passed to overload_at() and means what the stage makes of it, such as the beats
    // already engraved for etch. The nonzero ones show a stage partly done.
    const Shot shots[] = {
        {"arrival", 0, "arrival"},     {"unwrap", 1, "unwrap"},       {"contents", 0, "contents"},
        {"rings", 0, "rings"},         {"needle", 0, "needle"},       {"lake", 0, "lake"},
        {"awakening", 4, "awakening"}, {"surge", 0, "surge"},         {"threshold", 0, "threshold"},
        {"retreat", 0, "retreat"},     {"heartbeat", 1, "heartbeat"}, {"develop", 0, "develop"},
        {"routing", 0, "routing"},     {"etch", 1, "etch"},           {"seal", 1, "seal"},
        {"waiting", 0, "waiting"},
    };
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            open_at(shot.stage, shot.progress, w, h);
            step(2);
            capture(std::string("overload-") + shot.name + at_size(w, h));
            // Read after the capture, this holds the last frame to 100 draw calls, so a stage that
            // stops batching its drawing fails here.
            EXPECT_LE(app->last_stats().gl_draw_calls, 100);
            TearDown();
        }
        // With the lessons not yet done the stage opens under its card, so the card is in the
        // picture without a click.
        open_at("unwrap", 0, w, h, false);
        step(2);
        capture("overload-card-unwrap" + at_size(w, h));
        EXPECT_LE(app->last_stats().gl_draw_calls, 100);
        TearDown();
        open_at("etch", 0, w, h, false);
        step(2);
        capture("overload-card-etch-paused" + at_size(w, h));
        TearDown();
        open_at("contents", 0, w, h);
        click("翻看照片背面");
        // Gives the flip time to finish, so that the capture shows the back and not a frame of the
        // movement.
        run_for(0.4);
        capture("overload-photo-back" + at_size(w, h));
        TearDown();
    }
}

TEST_F(OverloadDrawing, ThePausedVeilLiesUnderTheControls)
{
    open_at("threshold");
    step(2);
    Image paused = capture("overload-threshold-paused-probe");
    // The ground under the veil is darker than the ink itself...
    testing_support::Rgb ground = at(paused, screen(), Vec2(40, 300));
    EXPECT_LT(ground.r + ground.g + ground.b, 20);
    // ...while "继续这段记忆" stays bright above it.
    int brightest = 0;
    // No single point is sure to hit a stroke of the caption, so a row of points at y = 398 is
    // read every 2 units and the brightest kept. A veil drawn over the button would dim them all.
    for (float x = 560; x < 740; x += 2) {
        testing_support::Rgb c = at(paused, screen(), Vec2(x, 398));
        brightest = std::max(brightest, c.r + c.g + c.b);
    }
    EXPECT_GT(brightest, 500);
    click("继续这段记忆");
    step(2);
    Image running = capture("overload-threshold-running-probe");
    // Unpaused, the dimmed room shows through where the veil lay.
    testing_support::Rgb room = at(running, screen(), Vec2(40, 300));
    // Compares the same point before and after resuming. The sum of the three channels has to rise
    // by more than 30, so a small rounding difference in the renderer does not count as the veil
    // lifting.
    EXPECT_GT(room.r + room.g + room.b, ground.r + ground.g + ground.b + 30);
}

} // namespace
} // namespace qm
