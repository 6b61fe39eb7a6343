// The lab's mechanisms drawn by a real host through GL: each at entry, mid-solve and solved
// (and in the states the player meets on the way), the pause overlay and reduced motion, at
// 1280×720, 1920×1080 and 2560×1080; pixel probes of the gate's word and the discs' reading
// line; a frame of the floor and of the discs within the draw-call budget. With
// QM_CAPTURE_DIR set every frame is saved as "lab-art-<mechanism>-<state>-<w>x<h>".
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "engine/app/app.h"
#include "models/campaign/state_model.h"
#include "services/preferences.h"
#include "support/host_fixture.h"

#include <functional>
#include <string>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;
using testing_support::Rgb;
using testing_support::rgb;

// Entry i is the stage handed to reach() before open_puzzle(i), so the order has to follow the
// mechanism indices 0 to 5.
constexpr Stage OPENS_AT[6] = {Stage::Parcel,  Stage::Boards, Stage::Floor,
                               Stage::Aligned, Stage::Linked, Stage::BackDoor};

InputEvent motion(Vec2 at)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    return e;
}

// All four conditions must hold. (200, 160, 80) counts as gold, while the greyish (170, 170, 120)
// fails because red exceeds blue by just 50; the difference test keeps pale and neutral pixels out
// of the count.
bool goldish(Rgb c) { return c.r > 150 && c.g > 110 && c.b < 130 && c.r - c.b > 70; }

class LabArt : public HostFixture {
protected:
    // Brings a host with a display into the given mechanism at the given window size. A failed
    // ASSERT leaves this helper but not the calling test, so a later error in a test may stem from
    // here.
    void enter(int width, int height, int index)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        step();
        host->new_game();
        // The assignment below replaces the whole state, save path included, so the path that
        // new_game() set is kept and put back.
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        host->close_page();
        step();
        host->open_puzzle(index);
        ASSERT_NE(lab(), nullptr);
        // Parks the pointer in the window's corner, where it cannot hover over a control and
        // change the frame.
        app->push_input(motion(Vec2(2, 2)));
        step(8);
    }
    // Null while no lab is open, which the ASSERT in enter() relies on.
    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    std::string size_name() const
    {
        Vec2 v = host->viewport_size();
        return std::to_string(int(v.x)) + "x" + std::to_string(int(v.y));
    }
    // Lets the display values settle (in frames of 50 ms: few frames on llvmpipe), rebuilds
    // and saves the frame.
    Image shot(int index, const std::string& state, int frames = 9, double dt = 0.05)
    {
        // The tests write straight into the model, past the controls, so the controls are rebuilt
        // before the frames run. The default nine frames of 0.05 s give the display values 0.45 s
        // to ease.
        lab()->rebuild();
        step(frames, dt);
        return capture("lab-art-" + std::to_string(index) + "-" + state + "-" + size_name());
    }
    // Gold pixels inside a rectangle of the lab (design units).
    int gold_in(const Image& image, Rect2 design) const
    {
        // The corners pass through to_viewport(), so one design rectangle serves every window
        // size. The right and bottom pixel edges are excluded from the loops.
        Vec2 a = lab()->to_viewport(design.position), b = lab()->to_viewport(design.end());
        int count = 0;
        for (int y = int(a.y); y < int(b.y); ++y)
            for (int x = int(a.x); x < int(b.x); ++x)
                count += goldish(rgb(image.pixel(x, y)));
        return count;
    }
};

class LabArtShapes : public LabArt, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Draws each state of the table in turn, then the pause overlay and reduced motion. It runs once
// per window size.
TEST_P(LabArtShapes, EveryMechanismAtEntryMidSolveAndSolved)
{
    auto [w, h] = GetParam();
    struct State {
        const char* name;
        std::function<void(PuzzleLab&)> set;
    };
    // The outer index is the mechanism's index. Each function receives a lab that has just entered
    // that mechanism and may change it freely, because the next state enters afresh.
    const std::vector<std::vector<State>> states = {
        {
            {"entry", [](PuzzleLab&) {}},
            {"hollow-heard",
             [](PuzzleLab& l) {
                 // The knock goes to the model, so the lab's own echo fields are filled in by
                 // hand. An echo time 0.5 s ahead lies just beyond the 0.45 s that shot() runs.
                 l.m.knock(4);
                 l.echo_panel = 4;
                 l.echo_at = l.clock + 0.5;
             }},
            {"strip-in-use",
             [](PuzzleLab& l) {
                 l.m.tool = true;
                 l.m.tool_selected = true;
             }},
            {"solved",
             [](PuzzleLab& l) {
                 // Solving takes two knocks on the same board, the second with the strip selected.
                 // The model does not tell the lab, hence the explicit win().
                 l.m.knock(4);
                 l.m.tool = l.m.tool_selected = true;
                 l.m.knock(4);
                 l.win("暗格里藏着一台录音机，磁带竟然还能转");
             }},
        },
        {
            {"entry", [](PuzzleLab&) {}},
            {"two-steps",
             [](PuzzleLab& l) {
                 l.m.walk({1, 2});
                 l.m.walk({2, 2});
             }},
            {"solved",
             [](PuzzleLab& l) {
                 // The first element alone names its type, since a list of bare braces would give
                 // the loop nothing to deduce from. The walk starts at (0, 2), so each tile is one
                 // step from the last.
                 for (PuzzleState::Tile t : {PuzzleState::Tile{1, 2}, {2, 2}, {2, 1}, {2, 0}, {3, 0}})
                     l.m.walk(t);
                 l.m.lift_floor();
                 l.win("就是这里，下面压着三张透明圆片");
             }},
        },
        {
            {"entry", [](PuzzleLab&) {}},
            {"one-ring-set",
             [](PuzzleLab& l) {
                 l.m.rotations = {2, 3, 0};
             }},
            {"aligned", [](PuzzleLab& l) { l.m.rotations = PuzzleState::DISC_TARGET; }},
            {"solved",
             [](PuzzleLab& l) {
                 l.m.rotations = PuzzleState::DISC_TARGET;
                 l.win("听见卡扣响了，唱片终于能拿出来了");
             }},
        },
        {
            {"entry", [](PuzzleLab&) {}},
            {"drawer-half", [](PuzzleLab& l) { l.m.act("cup"), l.m.act("half"); }},
            {"drawer-full",
             [](PuzzleLab& l) {
                 // act() moves the model alone. The solved state below goes through the lab's
                 // reenact() instead and has no win() call of its own.
                 l.m.act("cup");
                 l.m.act("full");
             }},
            {"solved", [](PuzzleLab& l) { l.reenact("cup"), l.reenact("half"), l.reenact("bell"), l.reenact("full"); }},
        },
        {
            {"entry", [](PuzzleLab&) {}},
            {"bell-held", [](PuzzleLab& l) { l.m.ringing = true; }},
            {"capturing",
             [](PuzzleLab& l) {
                 // Starts the capture part of the way in: 0.6 s plus the 0.45 s of shot() is about
                 // 1.05 s, short of the two seconds that would complete the sample.
                 l.m.ringing = true;
                 l.m.armed = true;
                 l.m.capture_time = 0.6;
             }},
            {"looping-at-receiver",
             [](PuzzleLab& l) {
                 l.m.ringing = false;
                 l.m.armed = false;
                 l.m.sample = true;
                 l.m.loop_on = true;
                 // From the receiver at (375, 365) this is 105 across and 75 down, about 129 units
                 // and so within the range of 185 that opens the gate.
                 l.m.machine_pos = Vec2(480, 440);
             }},
            {"solved",
             [](PuzzleLab& l) {
                 // The gate has to be open before cross_gate(), so the sample, the loop and the
                 // position come first.
                 l.m.sample = l.m.loop_on = true;
                 l.m.machine_pos = Vec2(480, 440);
                 l.m.cross_gate();
                 l.win("铃声留在了门边，你终于腾出了手");
             }},
        },
        {
            {"outside", [](PuzzleLab&) {}},
            {"outside-a-b",
             [](PuzzleLab& l) {
                 // A recording goes into the selected slot, so without select_slot(1) B would
                 // overwrite A.
                 l.m.record_source("A");
                 l.m.select_slot(1);
                 l.m.record_source("B");
             }},
            {"lower-latched",
             [](PuzzleLab& l) {
                 l.m.record_source("A");
                 l.m.select_slot(1);
                 l.m.record_source("B");
                 l.m.move_inside();
                 l.m.latch();
             }},
            {"upstairs",
             [](PuzzleLab& l) {
                 l.m.record_source("A");
                 l.m.select_slot(1);
                 l.m.record_source("B");
                 l.m.move_inside();
                 l.m.latch();
                 l.m.ascend();
                 // Back to the first slot, so that C replaces A and leaves B, which holds the
                 // platform up. The latch set earlier keeps the door fixed without A.
                 l.m.select_slot(0);
                 l.m.record_source("C");
             }},
            {"solved",
             [](PuzzleLab& l) {
                 l.m.record_source("A");
                 l.m.select_slot(1);
                 l.m.record_source("B");
                 l.m.move_inside();
                 l.m.latch();
                 l.m.ascend();
                 l.m.select_slot(0);
                 l.m.record_source("C");
                 l.m.open_cabinet();
                 // The zone is set by hand in place of the ride down, because leave() starts from
                 // the lower floor.
                 l.m.zone = PuzzleState::LOWER;
                 l.m.leave();
                 l.win("机芯还完好，音乐盒应该又能转起来了");
             }},
        },
    };
    // One lab, each mechanism entered afresh by its reset.
    enter(w, h, 0);
    for (int index = 0; index < 6; ++index) {
        for (const State& s : states[static_cast<std::size_t>(index)]) {
            SCOPED_TRACE(std::to_string(index) + " " + s.name);
            lab()->enter(index);
            // Puts the drawn rings back to zero, so that each state eases from the same start and
            // not from the angles of the state before.
            lab()->visual_rotations = {};
            s.set(*lab());
            shot(index, s.name);
            // The statistics are those of the last frame drawn, so the budget is checked for each
            // state separately.
            EXPECT_LE(app->last_stats().gl_draw_calls, 100);
        }
    }
    // The pause overlay over the floor, and the back room under reduced motion.
    lab()->enter(1);
    // The first back opens the pause overlay and the second closes it again.
    lab()->handle_back();
    shot(1, "paused");
    lab()->handle_back();
    lab()->enter(5);
    host->preferences->reduced_motion = true;
    lab()->m.record_source("A");
    lab()->m.select_slot(1);
    lab()->m.record_source("B");
    // Both moves must succeed, or the platform would never set off and the bounds below would test
    // nothing.
    ASSERT_TRUE(lab()->m.move_inside());
    ASSERT_TRUE(lab()->m.ascend());
    // Two short frames instead of the usual nine, to catch the platform on its way. Both bounds
    // lie just inside the ends of its travel, so a jump to either end fails.
    shot(5, "reduced-motion", 2, STEP_S);
    EXPECT_GT(lab()->visual_platform, 300.5f) << "the platform still glides under reduced motion";
    EXPECT_LT(lab()->visual_platform, 379.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, LabArtShapes,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the size is joined with a plain x.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(LabArt, TheGateSaysOpenOnlyOnceItsShutterIsAlmostUp)
{
    enter(1280, 720, 4);
    // The place of the word in design units; gold_in() converts it to pixels.
    const Rect2 word(1040, 320, 90, 40);
    Image closed = shot(4, "gate-closed", 2, STEP_S);
    EXPECT_EQ(gold_in(closed, word), 0);
    lab()->m.ringing = true;
    step(6);
    // Confirms that six frames leave the shutter short of the threshold. Otherwise the gold count
    // below would be taken in the wrong state.
    ASSERT_LT(lab()->visual_gate, 0.99f);
    Image rising = capture("lab-art-4-gate-rising");
    EXPECT_EQ(gold_in(rising, word), 0) << "not while the shutter is still easing up";
    step(60);
    ASSERT_GE(lab()->visual_gate, 0.99f);
    Image open = capture("lab-art-4-gate-open");
    // A loose lower bound: it proves that the word is drawn without pinning the exact pixels of
    // its glyphs.
    EXPECT_GT(gold_in(open, word), 30);
    // Stopping the sound lowers the shutter again.
    lab()->m.ringing = false;
    step(60);
    EXPECT_EQ(gold_in(capture("lab-art-4-gate-lowered"), word), 0);
}

TEST_F(LabArt, TheReadingLineShowsOnlyWhileTheRingsAreAligned)
{
    enter(1280, 720, 2);
    // Between the large symbols, on the line's height.
    const Rect2 probe(880, 370, 40, 7);
    lab()->m.rotations = PuzzleState::DISC_TARGET;
    Image aligned = shot(2, "reading-line");
    EXPECT_GT(gold_in(aligned, probe), 40);
    // Moves the middle ring one eighth past its target and leaves the others aligned. The modulo
    // keeps the value within 0 to 7, so a target of 7 would become 0.
    lab()->m.rotations[1] = (PuzzleState::DISC_TARGET[1] + 1) % 8;
    Image off = shot(2, "one-ring-off");
    EXPECT_EQ(gold_in(off, probe), 0);
}

TEST_F(LabArt, OnAWideWindowTheArtStaysInsideTheCanvas)
{
    enter(2560, 1080, 2);
    Image frame = shot(2, "wide");
    // Beyond the canvas at the left the backdrop is one colour: no ring of the discs reaches it.
    Vec2 canvas_left = lab()->to_viewport(Vec2(0, 364));
    // Two samples on one row, 40 and 140 pixels left of the canvas edge. A ring reaching past the
    // edge would cover the nearer one and make the colours differ.
    Rgb a = rgb(frame.pixel(int(canvas_left.x) - 40, int(canvas_left.y)));
    Rgb b = rgb(frame.pixel(int(canvas_left.x) - 140, int(canvas_left.y)));
    EXPECT_TRUE(testing_support::near(a, b, 4));
}

} // namespace
} // namespace qm
