// The mechanism lab drawn by a real host through GL: every mechanism's frame, its pause overlay
// and its last hint, and the found object of the photo and the core, at 1280×720, 1920×1080
// and 2560×1080. The stage colour fills the whole window, the shield darkens all of it, the
// frame's controls stay inside the window and a lab frame stays within its draw-call budget.
// With QM_CAPTURE_DIR set every frame is saved as "lab-<mechanism>-<state>-<w>x<h>".
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/backdrop.h"
#include "campaign/found_object.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"

#include <string>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;
using testing_support::rgb;

constexpr Stage OPENS_AT[6] = {Stage::Parcel,  Stage::Boards, Stage::Floor,
                               Stage::Aligned, Stage::Linked, Stage::BackDoor};

InputEvent motion(Vec2 at)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    return e;
}

InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

Rgb expected(int stage)
{
    Color c = Backdrop::STAGE_COLORS[static_cast<std::size_t>(stage)];
    return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
}

class LabFrames : public HostFixture {
protected:
    void enter(int width, int height, int index)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        step();
        host->new_game();
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        host->close_page();
        step();
        host->open_puzzle(index);
        ASSERT_NE(lab(), nullptr);
        // The pointer where it covers nothing of the frame.
        app->push_input(motion(Vec2(2, 2)));
        step(8); // the page transition over
    }
    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    std::string size_name() const
    {
        Vec2 v = host->viewport_size();
        return std::to_string(int(v.x)) + "x" + std::to_string(int(v.y));
    }
    Image shot(int index, const std::string& state)
    {
        step(2);
        return capture("lab-" + std::to_string(index) + "-" + state + "-" + size_name());
    }
    // Every control of the frame lies inside the window.
    void expect_inside_window(const std::string& what)
    {
        Rect2 window(Vec2(), host->viewport_size());
        for (const auto& c : lab()->ui->children()) {
            Rect2 r = c->global_rect();
            EXPECT_TRUE(r.left() >= -0.5f && r.top() >= -0.5f && r.right() <= window.right() + 0.5f &&
                        r.bottom() <= window.bottom() + 0.5f)
                << what << ": " << c->name() << " at " << r.x() << "," << r.y() << " " << r.w() << "×" << r.h();
        }
    }
};

class LabShapes : public LabFrames, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LabShapes, EveryMechanismItsPauseItsLastHintAndThePhotoAndCoreFound)
{
    auto [w, h] = GetParam();
    {
        for (int index = 0; index < 6; ++index) {
            SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(w) + "x" + std::to_string(h));
            enter(w, h, index);
            Image frame = shot(index, "frame");
            // The stage colour at the window's left edge (beyond the canvas on a wide window;
            // on 16:9 left of the mechanism's art, which reaches x 47 with the back room's figure).
            Rgb edge = rgb(frame.pixel(3, h / 2));
            EXPECT_TRUE(near(edge, expected(index), 8)) << edge.r << "," << edge.g << "," << edge.b;
            EXPECT_LE(app->last_stats().gl_draw_calls, 100);
            expect_inside_window("frame");

            lab()->hint_level = 2;
            lab()->next_hint();
            Image hint = shot(index, "hint3");
            expect_inside_window("hint");
            EXPECT_EQ(lab()->status.get()->text(), PuzzleLab::HINTS[static_cast<std::size_t>(index)]);

            app->push_input(key(Key::Escape));
            step();
            ASSERT_TRUE(lab()->confirm_exit);
            Image paused = shot(index, "paused");
            expect_inside_window("paused");
            // The shield darkens the whole window, its far edges included.
            for (int x : {2, w / 2, w - 3}) {
                Rgb open = rgb(frame.pixel(x, h - 3)), dark = rgb(paused.pixel(x, h - 3));
                EXPECT_LT(dark.r + dark.g + dark.b, (open.r + open.g + open.b) / 4 + 6) << "x " << x;
            }
            TearDown();
        }
        for (int index : {3, 5}) {
            SCOPED_TRACE("complete " + std::to_string(index));
            enter(w, h, index);
            lab()->win(index == 3 ? "抽屉松开了，里面有一张旧照片" : "机芯还完好，音乐盒应该又能转起来了");
            Image done = shot(index, "complete");
            expect_inside_window("complete");
            FoundObject* found = nullptr;
            for (const auto& c : lab()->ui->children())
                if (auto* f = dynamic_cast<FoundObject*>(c.get()))
                    found = f;
            ASSERT_NE(found, nullptr);
            // The found object's card is drawn in its box, lighter or warmer than the stage behind it.
            Rgb inside = testing_support::HostFixture::at(done, found, found->size() * 0.5f);
            Rgb stage = expected(index);
            EXPECT_FALSE(near(inside, stage, 10)) << inside.r << "," << inside.g << "," << inside.b;
            TearDown();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LabShapes,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
