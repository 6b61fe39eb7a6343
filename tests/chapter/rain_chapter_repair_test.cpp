// The repair bench on a headless host with a fixed-step clock, through real pointer, touch
// and key events: the tool, glue strokes along every seam (seam 5 included) and the step
// button, the assembly's controls, pieces taken, set, exchanged, dragged and put back by
// every way there is, turns by button and wheel, the trial spin's success and jams, the
// repaired record sent to the turntable, resumes, and a new player's whole repair by mouse
// and by touch.
#include "chapter/gesture.h"

#include "chapter/rain_geometry.h"
#include "support/headless_chapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;
using Slots = std::array<int, 6>;

// Copied, not changed: at_bench appends its extra flags to a copy, so a test adds "loosened" to
// reach the assembly and "repaired" to reach the finished record. Without either, the bench opens
// on the glue stage.
const std::vector<const char*> SECOND = {"lifted", "parcel", "melody", "box", "score", "shelf", "second"};
constexpr Vec2 EMPTY_GROUND{640, 330}; // off the base, the tray and every control
constexpr double DEGREE = std::numbers::pi / 180.0;

// Builds only the press and sends no release, so the tests rely on the press alone to act, for
// Enter on a focused button as for Escape.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// Angles count from the x axis, and since y grows downward on the screen they run clockwise: -90
// degrees at radius 100 gives the offset (0, -100), straight up.
Vec2 from_center(Vec2 center, double degrees, float radius)
{
    return center +
           Vec2(static_cast<float>(std::cos(degrees * DEGREE)), static_cast<float>(std::sin(degrees * DEGREE))) *
               radius;
}

// A point on seam `seam`'s ray at `radius`, `aside` units off it clockwise.
Vec2 on_seam(int seam, float radius, float aside = 0)
{
    // Seam 0 points straight up at -90 degrees and seam 5 ends the round at 210. Adding 90 degrees
    // gives the direction square to the ray, so `aside` shifts a whole stroke parallel to the seam
    // and leaves its distance along the ray as it was.
    double degrees = -90.0 + 60.0 * seam;
    return from_center(RainGeometry::RECORD_CENTER, degrees, radius) + from_center(Vec2(), degrees + 90.0, aside);
}

// The middle of sector `k` of the base.
Vec2 sector(int k) { return from_center(RainGeometry::RECORD_CENTER, -60.0 + 60.0 * k, 100); }

// The bench's own rules with its lessons done; the new player's tests play them.
struct Repair : HeadlessChapter {
    // Has to be set before a bench is opened. The new player's lesson test sets it back to false
    // ahead of its own at_bench call.
    Repair() { lessons_done = true; }
    void at_bench(const std::vector<const char*>& extra = {})
    {
        std::vector<const char*> flags = SECOND;
        flags.insert(flags.end(), extra.begin(), extra.end());
        open_view("repair", flags);
    }
    // The glue stage with the tool in hand.
    void with_tool()
    {
        at_bench();
        press(spot("拿起清理工具"));
        ASSERT_TRUE(rain().cleaning);
    }
    // The assembly stage, every piece in the tray at its first rotation.
    void assembling() { at_bench({"loosened"}); }
    // The index in `pieces` is the sector and the value the piece lying there, -1 for none;
    // `rotations` is indexed by piece, not by sector.
    void assembled(Slots pieces, Slots rotations)
    {
        assembling();
        model().pieces = pieces;
        model().rotations = rotations;
        // Saved although no player action happened, because tests compare the file with the
        // expected slots even after an act that changes nothing. The second show then draws the
        // bench from the arrays just written.
        model().save();
        rain().show("repair");
    }
    // A point in the middle of tray piece `id`'s wedge as it is turned now, near enough to
    // its centre to lie on no neighbour's wedge (their reach overlaps).
    Vec2 tray_piece(int id)
    {
        // One rotation step is 120 degrees and a wedge is 60 wide, so 30 past its start is its
        // middle. Piece 2 at rotation 1 starts at -90 + 120 + 120 = 150 and is touched at 180. The
        // rotation is read at the call, so ask for a new point after a turn.
        double start = -90.0 + 60.0 * id + 120.0 * model().rotations[static_cast<std::size_t>(id)];
        return from_center(RainGeometry::tray_center(id), start + 30.0, 30);
    }
    // A stroke along seam `seam` from radius `inner` to `outer`, through real pointer motion.
    void stroke(int seam, float inner, float outer, float aside = 0, int steps = 6)
    {
        // With the default six steps a stroke from 48 to 150 advances 17 units a move. The radii
        // the bench sees are these single points, which matters when a case ends close to a limit.
        drag(on_seam(seam, inner, aside), on_seam(seam, outer, aside), steps);
    }
    // Gives null when no counter is on the view, which the tests use to tell the glue stage with
    // the tool from the other states.
    Label* counter() { return dynamic_cast<Label*>(rain().clean_counter.get()); }
    std::string last_log() const
    {
        // An empty log gives an empty string, since back() may not be called on an empty vector.
        return host->rain->model.event_log.empty() ? "" : host->rain->model.event_log.back().text;
    }
    int logged_count(const std::string& text) const
    {
        // Counts entries whose whole text matches, so a test can tell a line written once from one
        // repeated by a later event of the same stroke.
        int n = 0;
        for (const auto& e : host->rain->model.event_log)
            n += e.text == text;
        return n;
    }
};

// ---- the glue stage ----------------------------------------------------------------------------------

TEST_F(Repair, TheToolIsTakenFromTheBench)
{
    at_bench();
    EXPECT_EQ(testing_support::guide_line(rain()), "接缝被旧胶封死，点击右侧清理工具开始清理");
    ObjectHit* tool = spot("拿起清理工具");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->rect(), Rect2(825, 421, 186, 100));
    EXPECT_EQ(tool->kind, "take");
    EXPECT_EQ(button("分步清理一条"), nullptr);
    EXPECT_EQ(counter(), nullptr);
    EXPECT_EQ(all_of<Gesture>().size(), 1u);
    // This stroke would clean the seam if the tool were in hand; the same radii do so in the
    // stroke tests below.
    stroke(0, 48, 150);
    EXPECT_FALSE(model().clean_seams[0]) << "no scraping without the tool";

    press(tool);
    EXPECT_TRUE(rain().cleaning);
    EXPECT_EQ(lessons, std::vector<std::string>{"tool"});
    EXPECT_TRUE(logged("拿起清理工具"));
    EXPECT_EQ(testing_support::guide_line(rain()), "按住接缝从内向外划动刮除旧胶");
    EXPECT_EQ(spot("拿起清理工具"), nullptr);
    ASSERT_NE(counter(), nullptr);
    // Compares pointers: the controller's own counter must be the very label found on the view by
    // its text, not a second one with the same words.
    EXPECT_EQ(counter(), label("已清理 0 / 6 条接缝"));
    EXPECT_EQ(counter()->position(), Vec2(816, 267));
    EXPECT_FLOAT_EQ(counter()->font_size(), 24);
    ASSERT_NE(button("分步清理一条"), nullptr);
    EXPECT_EQ(button("分步清理一条")->rect(), Rect2(805, 548, 286, 48));
}

TEST_F(Repair, GlueStrokesAlongEverySeam)
{
    // Each seam gets its own controller and a newly opened bench, so the count in the log stands
    // at 1 of 6 on every pass and a seam cleaned earlier cannot hide a stroke that missed.
    for (int seam = 0; seam < 6; ++seam) {
        SCOPED_TRACE(seam);
        new_controller();
        with_tool();
        // Drops the "tool" entry left by with_tool, so the list checked below holds only what the
        // stroke reported.
        lessons.clear();
        stroke(seam, 48, 150);
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(model().clean_seams[static_cast<std::size_t>(s)], s == seam) << s;
        // The test itself does not save after the stroke, so this shows that cleaning a seam
        // writes the file by itself.
        EXPECT_TRUE(on_disk().clean_seams[static_cast<std::size_t>(seam)]);
        EXPECT_EQ(last_log(), "清理第 " + std::to_string(seam + 1) + " 条接缝，已完成 1 / 6");
        EXPECT_EQ(lessons, std::vector<std::string>{"scrape"});
        EXPECT_EQ(counter()->text(), "已清理 1 / 6 条接缝") << "the counter follows without a new view";
    }
}

// A seam becomes clean from the reach of the points counted along it, added up over strokes. The
// rows set the limits: points count from radius 40 to 168 and close beside the ray, the reach must
// go out to about 105, and it must also begin far enough in.
TEST_F(Repair, WhatAStrokeCleans)
{
    struct Stroke {
        int seam;
        float inner, outer, aside;
    };
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        int seam;
        bool clean;
    };
    // The pairs sit just on either side of a limit. Strokes to 100 and then 107 clean the seam, to
    // 100 and then 104.5 do not. The stroke from 110 to 260 has counted points past 105, at 110,
    // 135 and 160, and still fails because nothing nearer the centre was covered.
    const Case cases[] = {
        {"48 to 150 in one go", {{2, 48, 150, 0}}, 2, true},
        {"40 to 100 is not enough", {{4, 40, 100, 0}}, 4, false},
        {"a later stroke beyond 105 adds up", {{4, 40, 100, 0}, {4, 95, 107, 0}}, 4, true},
        {"a later stroke short of 105 does not", {{4, 40, 100, 0}, {4, 95, 104.5f, 0}}, 4, false},
        {"outward and inward alike", {{1, 150, 48, 0}}, 1, true},
        {"12 units beside the seam", {{5, 48, 150, 12}}, 5, true},
        {"14 units beside the seam", {{5, 48, 150, 14}}, 5, false},
        {"inside radius 40 never counts", {{3, 0, 104, 0}, {3, 169, 260, 0}}, 3, false},
        {"beyond 168 never counts", {{0, 110, 260, 0}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        with_tool();
        for (const Stroke& s : c.strokes)
            stroke(s.seam, s.inner, s.outer, s.aside);
        EXPECT_EQ(model().clean_seams[static_cast<std::size_t>(c.seam)], c.clean);
        // Counts every clean seam, so a stroke that spilled onto a neighbour fails the case even
        // when the intended seam is right.
        int clean = 0;
        for (bool b : model().clean_seams)
            clean += b;
        EXPECT_EQ(clean, c.clean ? 1 : 0) << "no other seam";
    }
}

// At radius 100 and 20 degrees off a ray the pointer is 100 * sin 20, about 34 units beside it.
// The path runs from 20 degrees past seam 0 to 20 degrees before seam 1, so it comes no nearer
// than that to either.
TEST_F(Repair, AStrokeAcrossTheBaseOrWithoutMotionCleansNothing)
{
    with_tool();
    // Round the base at radius 100, from 20 to 40 degrees past seam 0.
    left(from_center(RainGeometry::RECORD_CENTER, -70, 100), true);
    for (double d = -68; d <= -50; d += 2)
        move(from_center(RainGeometry::RECORD_CENTER, d, 100));
    left(from_center(RainGeometry::RECORD_CENTER, -50, 100), false);
    // A press and release on a seam without motion.
    tap(on_seam(1, 100));
    for (bool b : model().clean_seams)
        EXPECT_FALSE(b);
    // 180 and 0 are the ends of a trace that has taken in nothing, with the inner end beyond the
    // outer one. Checking them shows that no point was recorded at all, which the clean flags
    // alone could not tell from a reach too short.
    for (const auto& trace : rain().clean_trace) {
        EXPECT_EQ(trace[0], 180.0);
        EXPECT_EQ(trace[1], 0.0);
    }
}

TEST_F(Repair, TheSixthSeamByStrokeOpensTheAssemblyOnceAndTheStrokeGoesOn)
{
    with_tool();
    // Leaves seam 5 as the only dirty one, so the next stroke both cleans a seam and ends the glue
    // stage.
    for (int seam : {0, 1, 2, 3, 4})
        stroke(seam, 48, 150);
    ASSERT_FALSE(model().has("loosened"));
    // Taken after the fifth seam, so the difference later counts only the views shown from the
    // sixth stroke on.
    long long page = host->page_serial;
    // Seam 5 cleans half way; the stroke goes on along it, over the base and off it.
    left(on_seam(5, 48), true);
    // The moves step by 8: radius 104 is still short and 112 completes the seam. The assembly
    // therefore opens with the button still down, and the moves from 120 to 160 and over the base
    // reach a view that was not there when the stroke began.
    for (float r = 56; r <= 160; r += 8)
        move(on_seam(5, r));
    EXPECT_TRUE(model().has("loosened"));
    EXPECT_EQ(host->page_serial, page + 1) << "one show";
    move(sector(2));
    move(EMPTY_GROUND);
    left(EMPTY_GROUND, false);
    frames(2);
    // Checked again after the release on empty ground: the tail of the stroke must neither show
    // the bench a second time nor count as a cancel on the new view.
    EXPECT_EQ(host->page_serial, page + 1);
    EXPECT_EQ(rain().report_text, "接缝旧胶已刮除干净，现在可以开始拼合唱片了。");
    EXPECT_EQ(logged_count("清理第 6 条接缝，已完成 6 / 6"), 1);
    EXPECT_EQ(last_log(), "清理第 6 条接缝，已完成 6 / 6") << "no cancel line";
    EXPECT_EQ(testing_support::guide_line(rain()), "点击拿起碎片，滚轮可旋转角度，点击底盘对应位置放下");
    EXPECT_NE(button("轻推唱片试转"), nullptr);
    EXPECT_TRUE(on_disk().has("loosened"));
}

// Seams 0 and 2 are done by hand first, so the lowest dirty seam is 1. A button that merely went
// on from the last cleaned one would take 3 instead and fail.
TEST_F(Repair, TheStepButtonCleansTheLowestDirtySeam)
{
    with_tool();
    stroke(0, 48, 150);
    stroke(2, 48, 150);
    lessons.clear();
    press(button("分步清理一条"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "glue");
    // Checks just before the motion's 0.55 seconds are over that input is still held back; the
    // seam is read only after settle.
    seconds(0.5);
    EXPECT_TRUE(rain().busy) << "0.55 s";
    settle();
    EXPECT_TRUE(model().clean_seams[1]);
    EXPECT_TRUE(logged("分步清理一条"));
    EXPECT_EQ(last_log(), "清理第 2 条接缝，已完成 3 / 6");
    EXPECT_EQ(lessons, std::vector<std::string>{"scrape"});
    EXPECT_EQ(counter()->text(), "已清理 3 / 6 条接缝");
    // The dirty seams left, in the order the button must take them. The third press finishes the
    // sixth seam and opens the assembly.
    for (int seam : {3, 4, 5}) {
        SCOPED_TRACE(seam);
        press(button("分步清理一条"));
        settle();
        EXPECT_TRUE(model().clean_seams[static_cast<std::size_t>(seam)]);
    }
    EXPECT_TRUE(model().has("loosened"));
    EXPECT_EQ(rain().report_text, "") << "without the strokes' closing line";
    EXPECT_NE(button("轻推唱片试转"), nullptr);
}

TEST_F(Repair, AfterAResumeTracesStartEmptyAndCleanSeamsStayClean)
{
    with_tool();
    stroke(0, 48, 150);
    // Covers radius 40 to 100, which is not enough alone but is enough once 95 to 107 is added in
    // the same session. That makes the second stroke after the resume a test of whether the trace
    // was kept.
    stroke(3, 40, 100);
    new_controller();
    // false resumes from the saved file. The view and the clean seams come back from it, while the
    // tool in hand and the partial traces do not.
    ASSERT_TRUE(rain().start(false));
    EXPECT_EQ(rain().view, "repair");
    EXPECT_FALSE(rain().cleaning) << "the tool is taken again";
    press(spot("拿起清理工具"));
    EXPECT_EQ(counter()->text(), "已清理 1 / 6 条接缝");
    stroke(3, 95, 107);
    EXPECT_FALSE(model().clean_seams[3]) << "the earlier stroke was not kept";
    EXPECT_TRUE(model().clean_seams[0]);
}

// ---- the assembly -------------------------------------------------------------------------------------

TEST_F(Repair, TheAssemblyInItsPlaces)
{
    assembling();
    EXPECT_EQ(testing_support::guide_line(rain()), "点击拿起碎片，滚轮可旋转角度，点击底盘对应位置放下");
    const std::pair<const char*, Rect2> buttons[] = {
        {"放回托盘", {1071, 566, 123, 48}},
        {"接缝放大", {91, 194, 157, 48}},
        {"旋转碎片", {820, 566, 236, 48}},
        {"轻推唱片试转", {197, 566, 425, 48}},
    };
    for (const auto& [caption, rect] : buttons) {
        ASSERT_NE(button(caption), nullptr) << caption;
        EXPECT_EQ(button(caption)->rect(), rect) << caption;
    }
    EXPECT_EQ(button("轻推唱片试转")->treatment, "primary");
    EXPECT_EQ(button("旋转碎片")->treatment, "text");
    EXPECT_EQ(button("放回托盘")->tooltip_text(), "也可以点空白、按 Esc 或右键取消");
    Label* seam = label("接缝 1 / 6");
    ASSERT_NE(seam, nullptr);
    EXPECT_EQ(seam->position(), Vec2(272, 205));
    EXPECT_FLOAT_EQ(seam->font_size(), 17);
    EXPECT_EQ(seam->color(), ChapterDesign::MUTED);
    Label* compare = label("比较接缝两侧\n纹路的高度");
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->position(), Vec2(91, 309));
    EXPECT_EQ(compare->color(), ChapterDesign::MUTED);
    EXPECT_EQ(spot("拿起清理工具"), nullptr);
    EXPECT_EQ(counter(), nullptr);
}

TEST_F(Repair, TheMagnifierStepsRoundTheSixSeams)
{
    assembling();
    // The captions count from 1 and inspected_seam from 0: five presses lead from seam 1 to seam
    // 6, and the sixth wraps the index to 0.
    for (int shown = 2; shown <= 6; ++shown) {
        press(button("接缝放大"));
        EXPECT_NE(label("接缝 " + std::to_string(shown) + " / 6"), nullptr) << shown;
    }
    press(button("接缝放大"));
    EXPECT_EQ(rain().inspected_seam, 0);
    EXPECT_NE(label("接缝 1 / 6"), nullptr);
}

TEST_F(Repair, TheRotateButtonTurnsThePieceInHand)
{
    assembling();
    // With no piece in hand the button starts no motion and only says what to do first, so no
    // settle is needed before the next tap.
    press(button("旋转碎片"));
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().report_text, "先选一片碎片。");

    tap(tray_piece(2));
    // The tap has already reported the picking lesson; clearing here leaves only what the turn
    // reports.
    lessons.clear();
    press(button("旋转碎片"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "rotate");
    seconds(0.3);
    EXPECT_TRUE(rain().busy) << "0.35 s";
    settle();
    EXPECT_EQ(model().rotations[2], 1);
    EXPECT_EQ(on_disk().rotations[2], 1);
    EXPECT_EQ(last_log(), "第 3 片旋转到角度 1");
    EXPECT_EQ(lessons, std::vector<std::string>{"rotate_piece"});
    EXPECT_EQ(rain().selected_piece, 2) << "still in hand";
}

// The wheel acts on the tray piece under the pointer before the one in hand. Over empty ground it
// turns the piece in hand, which the second half of the test uses.
TEST_F(Repair, TheWheelOverATrayPieceTakesAndTurnsIt)
{
    assembling();
    tap(tray_piece(1));
    ASSERT_EQ(rain().selected_piece, 1);
    EXPECT_TRUE(wheel(tray_piece(4)));
    EXPECT_EQ(rain().selected_piece, 4);
    settle();
    // Rotations run 0, 1, 2 and back to 0. Piece 4 lies in the tray at 2 at first, so one step
    // brings it to 0.
    EXPECT_EQ(model().rotations[4], 0) << "2 turned on once";
    EXPECT_EQ(model().rotations[1], 2) << "the other is left as it was";
    EXPECT_EQ(last_log(), "第 5 片旋转到角度 0");
    // The piece turned: its wedge now lies elsewhere, and the wheel turns it again from anywhere.
    EXPECT_EQ(rain().piece_at(tray_piece(4)), 4);
    // Wheel down steps forward as well: 0 becomes 1 and not 2.
    wheel(EMPTY_GROUND, MouseButton::WheelDown);
    settle();
    EXPECT_EQ(model().rotations[4], 1);
}

TEST_F(Repair, PiecesByTapAndDrag)
{
    struct Case {
        const char* what;
        Slots pieces; // before
        int in_hand;  // taken by a tap on its tray wedge first, or -1
        // The table is built without captures, so each act is given the fixture as an argument
        // when its row is run.
        std::function<void(Repair&)> act;
        Slots after;
        int hand_after;
        std::vector<std::string> log; // the lines logged by the act
        const char* said;
    };
    const Slots empty{-1, -1, -1, -1, -1, -1};
    // Each row names the whole outcome, not only the slots. In the exchange row piece 0 is in hand
    // and sector 3 holds piece 2; after the tap sector 3 holds 0 and the hand holds 2, so no piece
    // is lost. Log lines count from 1 and name the same move as piece 1 into sector 4, with piece
    // 3 out. The last row slides by (12, 12), about 17 units, just under the 18 that make a drag.
    const Case cases[] = {
        {"a tap on a tray piece takes it",
         empty,
         -1,
         [](Repair& t) { t.tap(t.tray_piece(2)); },
         empty,
         2,
         {"拿起第 3 片碎片"},
         "拿起来了，滚轮可以旋转，点空白放回托盘"},
        {"a tap on the piece in hand puts it back",
         empty,
         2,
         [](Repair& t) { t.tap(t.tray_piece(2)); },
         empty,
         -1,
         {"碎片放回托盘"},
         "放回托盘了，已经摆好的碎片会保留"},
        {"a tap on another tray piece takes that one",
         empty,
         2,
         [](Repair& t) { t.tap(t.tray_piece(5)); },
         empty,
         5,
         {"拿起第 6 片碎片"},
         "拿起来了，滚轮可以旋转，点空白放回托盘"},
        {"a tap on a sector sets the piece in hand",
         empty,
         2,
         [](Repair& t) { t.tap(sector(3)); },
         {-1, -1, -1, 2, -1, -1},
         -1,
         {"第 3 片放入第 4 扇区"},
         "放下了，可以点起来重排"},
        {"a tap on a held sector exchanges",
         {-1, -1, -1, 2, -1, -1},
         0,
         [](Repair& t) { t.tap(sector(3)); },
         {-1, -1, -1, 0, -1, -1},
         2,
         {"第 1 片放入第 4 扇区，换出第 3 片"},
         "两片换过来了，手里这片也可以继续放"},
        {"a tap on a base piece with empty hands takes it",
         {-1, -1, -1, 2, -1, -1},
         -1,
         [](Repair& t) { t.tap(sector(3)); },
         empty,
         2,
         {"拿起第 3 片碎片"},
         "拿起来了，滚轮可以旋转，点空白放回托盘"},
        {"sector 5 takes a piece",
         empty,
         4,
         [](Repair& t) { t.tap(sector(5)); },
         {-1, -1, -1, -1, -1, 4},
         -1,
         {"第 5 片放入第 6 扇区"},
         "放下了，可以点起来重排"},
        {"a drag from the tray onto a sector",
         empty,
         -1,
         [](Repair& t) { t.drag(t.tray_piece(4), sector(1)); },
         {-1, 4, -1, -1, -1, -1},
         -1,
         {"拿起第 5 片碎片", "第 5 片放入第 2 扇区"},
         "放下了，可以点起来重排"},
        {"a drag from sector to sector",
         {-1, 4, -1, -1, -1, -1},
         -1,
         [](Repair& t) { t.drag(sector(1), sector(4)); },
         {-1, -1, -1, -1, 4, -1},
         -1,
         {"拿起第 5 片碎片", "第 5 片放入第 5 扇区"},
         "放下了，可以点起来重排"},
        {"a drag onto a held sector brings its piece into the hand",
         {3, 4, -1, -1, -1, -1},
         -1,
         [](Repair& t) { t.drag(sector(1), sector(0)); },
         {4, -1, -1, -1, -1, -1},
         3,
         {"拿起第 5 片碎片", "第 5 片放入第 1 扇区，换出第 4 片"},
         "两片换过来了，手里这片也可以继续放"},
        {"a drag off the base returns the piece to the tray",
         {-1, 4, -1, -1, -1, -1},
         -1,
         [](Repair& t) { t.drag(sector(1), EMPTY_GROUND); },
         empty,
         -1,
         {"拿起第 5 片碎片", "碎片放回托盘"},
         "放回托盘了，已经摆好的碎片会保留"},
        {"a tap on empty ground puts the piece in hand back",
         {1, -1, -1, -1, -1, -1},
         3,
         [](Repair& t) { t.tap(EMPTY_GROUND); },
         {1, -1, -1, -1, -1, -1},
         -1,
         {"碎片放回托盘"},
         "放回托盘了，已经摆好的碎片会保留"},
        {"a tap on empty ground with empty hands does nothing",
         {1, -1, -1, -1, -1, -1},
         -1,
         [](Repair& t) { t.tap(EMPTY_GROUND); },
         {1, -1, -1, -1, -1, -1},
         -1,
         {},
         ""},
        {"a tap on an empty sector with empty hands does nothing",
         empty,
         -1,
         [](Repair& t) { t.tap(sector(2)); },
         empty,
         -1,
         {},
         ""},
        {"a short slide within 18 units is a tap",
         empty,
         2,
         [](Repair& t) { t.drag(sector(0), sector(0) + Vec2(12, 12)); },
         {2, -1, -1, -1, -1, -1},
         -1,
         {"第 3 片放入第 1 扇区"},
         "放下了，可以点起来重排"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        assembled(c.pieces, {0, 0, 0, 0, 0, 0});
        if (c.in_hand >= 0) {
            // Picking the piece up through a tap puts the bench in the same state a player would
            // reach, including the log line, and that is why the log is measured only afterwards.
            tap(tray_piece(c.in_hand));
            ASSERT_EQ(rain().selected_piece, c.in_hand);
        }
        std::size_t before = model().event_log.size();
        // Without this the text from picking up the piece would still stand, and the rows that
        // expect nothing to be said could not pass.
        rain().report_text.clear();
        c.act(*this);
        settle();
        EXPECT_EQ(model().pieces, c.after);
        // Shows that the file follows each take, placing and exchange at once; the loop does not
        // save after the act.
        EXPECT_EQ(on_disk().pieces, c.after);
        EXPECT_EQ(rain().selected_piece, c.hand_after);
        std::vector<std::string> lines;
        for (std::size_t i = before; i < model().event_log.size(); ++i)
            lines.push_back(model().event_log[i].text);
        EXPECT_EQ(lines, c.log);
        EXPECT_EQ(rain().report_text, c.said);
        EXPECT_EQ(rain().view, "repair");
        // No act may leave a drag open, or the next pointer move would still carry a piece.
        EXPECT_FALSE(rain().dragging);
        EXPECT_EQ(rain().held_piece, -1);
    }
}

// A tap pair and a single drag must report the same two lessons in the same order, so a player can
// learn the bench either way.
TEST_F(Repair, TheLessonsOfPickingAndPlacing)
{
    assembling();
    tap(tray_piece(0));
    tap(sector(0));
    drag(tray_piece(1), sector(1));
    EXPECT_EQ(lessons, (std::vector<std::string>{"select_piece", "place_piece", "select_piece", "place_piece"}));
}

TEST_F(Repair, ANewPlayerFollowsTheBenchsLessonCards)
{
    // The bench's first visit: the cleaning lesson, then the assembly's, each card following
    // the real tap, stroke, turn and placing.
    lessons_done = false;
    // Opened with the lessons still to do; the flag above has to be cleared first.
    at_bench();
    frames(1);
    EXPECT_EQ(card(), "拿取工具");
    stroke(0, 48, 150);
    EXPECT_FALSE(model().clean_seams[0]);
    press(spot("拿起清理工具"));
    frames(1);
    EXPECT_EQ(card(), "刮除封胶");
    stroke(0, 48, 150);
    frames(1);
    EXPECT_TRUE(model().clean_seams[0]);
    EXPECT_EQ(card(), "") << "one scraped seam finishes the cleaning lesson";
    // Two steps finish the cleaning lesson, taking the tool and scraping one seam; the assembly's
    // lesson further down has three.
    EXPECT_EQ(on_disk().tutorial("clean"), 2);
    for (int seam = 1; seam < 6; ++seam)
        stroke(seam, 48, 150);
    ASSERT_TRUE(model().has("loosened"));
    frames(1);
    EXPECT_EQ(card(), "选择碎片");
    tap(tray_piece(0));
    frames(1);
    EXPECT_EQ(rain().selected_piece, 0);
    EXPECT_EQ(card(), "旋转角度");
    // The turning card is up, so the tap on the sector must not place the piece. The same tap
    // works after the turn.
    tap(sector(0));
    EXPECT_EQ(model().pieces[0], -1) << "the placing waits for the turn";
    // Remembers where the piece starts rather than assuming a rotation, since only the change
    // matters to the lesson.
    int turned = model().rotations[0];
    press(button("旋转碎片"));
    settle();
    frames(1);
    EXPECT_NE(model().rotations[0], turned);
    EXPECT_EQ(card(), "放置碎片");
    tap(sector(0));
    settle();
    frames(1);
    EXPECT_EQ(model().pieces[0], 0);
    EXPECT_EQ(card(), "") << "the assembly's lesson is done";
    EXPECT_EQ(on_disk().tutorial("assemble"), 3);
}

TEST_F(Repair, EveryWayOfPuttingThePieceInHandBack)
{
    struct Case {
        const char* what;
        std::function<void(Repair&)> act;
        // Null where no caption is expected in the log. The back button is one of these: its press
        // logs only the line for the returned piece, unlike the tray button.
        const char* caption_logged; // the control's own caption, logged before the line
    };
    const Case cases[] = {
        {"a right-button press", [](Repair& t) { t.right(Vec2(300, 560), true), t.right(Vec2(300, 560), false); },
         nullptr},
        {"the button", [](Repair& t) { t.press(t.button("放回托盘")); }, "放回托盘"},
        {"a tap on empty ground", [](Repair& t) { t.tap(EMPTY_GROUND); }, nullptr},
        {"the cancel key", [](Repair& t) { t.tree.handle_input(key(Key::Escape)); }, nullptr},
        {"the system's back request", [](Repair& t) { t.tree.notify_system(SystemEvent::GoBack); }, nullptr},
        {"the back button", [](Repair& t) { t.press(t.button("返回")); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        fresh(SECOND);
        model().mark("loosened");
        model().pieces = {1, -1, -1, -1, -1, -1};
        model().save();
        // Passing through the cabinet gives the back step somewhere to go. The Escape after the
        // loop depends on it when it expects to land there.
        rain().show("cabinet");
        rain().show("repair");
        tap(tray_piece(3));
        ASSERT_EQ(rain().selected_piece, 3);
        // Taken with the piece already in hand, so the lines compared below are only those of
        // putting it back.
        std::size_t before = model().event_log.size();
        c.act(*this);
        frames(2);
        EXPECT_EQ(rain().selected_piece, -1);
        EXPECT_EQ(rain().view, "repair") << "the bench stays";
        EXPECT_EQ(model().pieces, (Slots{1, -1, -1, -1, -1, -1})) << "placed pieces stay";
        std::vector<std::string> expected;
        if (c.caption_logged)
            expected.push_back(c.caption_logged);
        expected.push_back("碎片放回托盘");
        std::vector<std::string> lines;
        for (std::size_t i = before; i < model().event_log.size(); ++i)
            lines.push_back(model().event_log[i].text);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(rain().report_text, "放回托盘了，已经摆好的碎片会保留");
        EXPECT_EQ(rain().piece_at(tray_piece(3)), 3) << "back in the tray";
    }
    // With empty hands the back step leaves the bench.
    tree.handle_input(key(Key::Escape));
    frames(30);
    EXPECT_EQ(rain().view, "cabinet");
}

TEST_F(Repair, CancelOutsideTheBenchOrWithEmptyHandsDoesNothing)
{
    assembling();
    std::size_t before = model().event_log.size();
    EXPECT_FALSE(rain().cancel_piece());
    // Set directly, without a tap, so that a piece is in hand while another view is shown. The
    // refusal then comes from the view and not from an empty hand.
    rain().selected_piece = 2;
    rain().show("room");
    EXPECT_FALSE(rain().cancel_piece()) << "only on the bench";
    EXPECT_EQ(rain().selected_piece, 2);
    EXPECT_EQ(model().event_log.size(), before);
}

TEST_F(Repair, AResumeWithAPieceInHandFindsItInTheTray)
{
    // Taking piece 2 from sector 1 clears the slot in the file at once, and the hand itself does
    // not come back on a resume. The piece must therefore turn up in the tray, or it would be on
    // neither the base nor the tray.
    assembled({5, 2, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0});
    tap(sector(1));
    ASSERT_EQ(rain().selected_piece, 2);
    EXPECT_EQ(on_disk().pieces, (Slots{5, -1, -1, -1, -1, -1})) << "taking it removed it";
    new_controller();
    ASSERT_TRUE(rain().start(false));
    EXPECT_EQ(rain().view, "repair");
    EXPECT_EQ(rain().selected_piece, -1);
    EXPECT_EQ(model().pieces, (Slots{5, -1, -1, -1, -1, -1}));
    EXPECT_EQ(rain().piece_at(tray_piece(2)), 2);
    tap(tray_piece(2));
    tap(sector(2));
    EXPECT_EQ(model().pieces, (Slots{5, -1, 2, -1, -1, -1}));
}

// Checks both ends of the repair, the glued base and the whole record. The second half also sends
// real pointer input, so the refusal is tested by the call and by the events that lead to it.
TEST_F(Repair, NoPieceMovesOutsideTheAssembly)
{
    at_bench();
    rain().cleaning = true;
    EXPECT_EQ(rain().begin_piece_drag(sector(0)), -1) << "glued";
    new_controller();
    fresh(SECOND);
    model().mark("loosened");
    model().pieces = {0, 1, 2, 3, 4, 5};
    model().rotations = {0, 0, 0, 0, 0, 0};
    model().mark("repaired");
    rain().show("repair");
    EXPECT_EQ(rain().begin_piece_drag(sector(0)), -1) << "whole";
    drag(sector(0), EMPTY_GROUND);
    tap(sector(1));
    EXPECT_EQ(model().pieces, (Slots{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rain().selected_piece, -1);
}

// ---- the trial spin and the repaired record --------------------------------------------------------------

TEST_F(Repair, TheTrialSpin)
{
    struct Case {
        const char* what;
        Slots pieces, rotations;
        bool repaired;
        int stopped_at; // the seam marked after the spin, -1 none
        const char* said;
    };
    // Seam k is the leading edge of sector k, between sectors k - 1 and k. A wrong turn in sector
    // 4 breaks seams 4 and 5 and the spin stops at the lower one, 4; an empty sector 2 stops it at
    // 2. The row with each piece one sector on succeeds because neighbours still match all round:
    // where the record starts on the base does not matter.
    const Slots straight{0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"every piece in its sector, rotations 0",
         {0, 1, 2, 3, 4, 5},
         straight,
         true,
         -1,
         "唱片表面沟槽已完全闭合，拼接成功！"},
        {"every piece one sector on", {5, 0, 1, 2, 3, 4}, straight, true, -1, "唱片表面沟槽已完全闭合，拼接成功！"},
        {"one piece turned wrong", {0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 1, 0}, false, 4, RainState::GROOVES_BROKEN},
        {"one sector empty", {0, 1, -1, 3, 4, 5}, straight, false, 2, RainState::RECORD_INCOMPLETE},
        {"the gap at seam 0", {0, 1, 2, 3, 4, 5}, {1, 0, 0, 0, 0, 0}, false, 0, RainState::GROOVES_BROKEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        assembled(c.pieces, c.rotations);
        // No case stops at seam 5, so the magnifier has to move for the later check to pass.
        rain().inspected_seam = 5;
        press(button("轻推唱片试转"));
        ASSERT_TRUE(rain().busy);
        EXPECT_EQ(rain().motion, c.repaired ? "test_record" : "record_jam");
        // The flag is read before any time has run. The motion only shows a result already
        // decided, and the other assertions wait for it to end.
        EXPECT_EQ(model().has("repaired"), c.repaired) << "decided as the spin starts";
        // Both times stop just short of the motion's length, so a shorter motion fails here.
        seconds(c.repaired ? 1.0 : 0.68);
        EXPECT_TRUE(rain().busy) << (c.repaired ? "1.05 s" : "0.72 s");
        settle();
        EXPECT_EQ(rain().trial_seam, c.stopped_at);
        EXPECT_EQ(rain().report_text, c.said);
        EXPECT_EQ(on_disk().has("repaired"), c.repaired);
        EXPECT_EQ(model().pieces, c.pieces) << "nothing else changes";
        if (c.repaired) {
            EXPECT_NE(button("放到唱机上"), nullptr);
            EXPECT_EQ(button("轻推唱片试转"), nullptr);
            continue;
        }
        EXPECT_EQ(rain().inspected_seam, c.stopped_at) << "the magnifier goes where it stopped";
        EXPECT_NE(label("接缝 " + std::to_string(c.stopped_at + 1) + " / 6"), nullptr);
        // The magnifier can move on without clearing the mark, as the two seam numbers are kept
        // apart.
        press(button("接缝放大"));
        EXPECT_EQ(rain().trial_seam, c.stopped_at) << "marked until the next trial";
    }
}

TEST_F(Repair, TheRepairedRecordGoesToTheTurntable)
{
    fresh(SECOND);
    for (const char* f : {"loosened", "repaired"})
        model().mark(f);
    model().pieces = {0, 1, 2, 3, 4, 5};
    model().rotations = {0, 0, 0, 0, 0, 0};
    rain().show("repair");
    EXPECT_EQ(testing_support::guide_line(rain()), "修复完成，把第二张放到唱机上");
    // Found by its position, since its text is not spelled out here; the line count then checks
    // how it is broken.
    Label* joined = nullptr;
    for (Label* l : all_of<Label>())
        if (l->position() == Vec2(792, 267))
            joined = l;
    ASSERT_NE(joined, nullptr);
    EXPECT_FLOAT_EQ(joined->font_size(), 28);
    EXPECT_EQ(std::count(joined->text().begin(), joined->text().end(), '\n'), 1) << "two lines";
    for (const char* gone : {"轻推唱片试转", "旋转碎片", "放回托盘", "接缝放大", "分步清理一条"})
        EXPECT_EQ(button(gone), nullptr) << gone;
    ActionButton* to_player = button("放到唱机上");
    ASSERT_NE(to_player, nullptr);
    EXPECT_EQ(to_player->rect(), Rect2(810, 467, 269, 48));
    press(to_player);
    EXPECT_EQ(rain().view, "player");
    EXPECT_EQ(rain().selected_record, 2);
    EXPECT_NE(label("两段录音的接点"), nullptr);
}

TEST_F(Repair, ButtonsAndTheToolByKeyboard)
{
    at_bench();
    // Focus stands in for the pointer: Enter goes to whatever holds it, so each control is focused
    // before its key is sent.
    spot("拿起清理工具")->grab_focus();
    tree.handle_input(key(Key::Enter));
    EXPECT_TRUE(rain().cleaning);
    for (int i = 0; i < 6; ++i) {
        // Looked up anew on each pass and checked for null, not kept across the steps. The sixth
        // step opens the assembly, where this button no longer exists.
        ActionButton* step = button("分步清理一条");
        ASSERT_NE(step, nullptr) << i;
        step->grab_focus();
        tree.handle_input(key(Key::Enter));
        settle();
    }
    EXPECT_TRUE(model().has("loosened"));
    button("接缝放大")->grab_focus();
    tree.handle_input(key(Key::Enter));
    EXPECT_EQ(rain().inspected_seam, 1);
    button("旋转碎片")->grab_focus();
    tree.handle_input(key(Key::Enter));
    EXPECT_EQ(rain().report_text, "先选一片碎片。");
    button("轻推唱片试转")->grab_focus();
    tree.handle_input(key(Key::Enter));
    settle();
    EXPECT_EQ(rain().report_text, RainState::RECORD_INCOMPLETE);
    // With nothing on the base the spin stops at once, at the first seam.
    EXPECT_EQ(rain().trial_seam, 0);
}

// ---- a new player's repair ----------------------------------------------------------------------------

struct WholeRepair : Repair {
    // Touch or mouse: a tap, a drag and a stroke made the one way or the other.
    bool by_touch = false;
    void touch_tap(Vec2 at)
    {
        finger(InputKind::ScreenTouch, at, true);
        finger(InputKind::ScreenTouch, at, false);
    }
    // Sends the press, evenly spaced moves and the release. The last move lands exactly on `to`,
    // so the release adds no distance. A stroke from 45 to 160 moves about 19 units a step and
    // passes 105 on its fourth move.
    void touch_drag(Vec2 from, Vec2 to, int steps = 6)
    {
        finger(InputKind::ScreenTouch, from, true);
        for (int i = 1; i <= steps; ++i)
            finger(InputKind::ScreenDrag, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                   true);
        finger(InputKind::ScreenTouch, to, false);
    }
    void do_tap(Vec2 at) { by_touch ? touch_tap(at) : tap(at); }
    void do_drag(Vec2 from, Vec2 to) { by_touch ? touch_drag(from, to) : drag(from, to, 6); }
    // A finger has only a place on the screen, so the control is reached through the centre of its
    // rectangle; the null check comes first because that rectangle is read here.
    void do_press(Control* c)
    {
        ASSERT_NE(c, nullptr);
        if (by_touch)
            touch_tap(c->rect().center());
        else
            press(c);
    }

    void play()
    {
        // From a save with the second record out of the shelf.
        fresh(SECOND);
        // Written out and loaded again by a new controller, so the whole repair starts from a
        // resume and not from state left in memory.
        model().save();
        new_controller();
        ASSERT_TRUE(rain().start(false));
        rain().show("repair");
        do_press(spot("拿起清理工具"));
        for (int seam = 0; seam < 6; ++seam)
            do_drag(on_seam(seam, 45), on_seam(seam, 160));
        ASSERT_TRUE(model().has("loosened"));

        // Every piece into its own sector at rotation 0: pieces 0 to 2 by tap, 3 to 5 by drag;
        // turns by the wheel with the mouse, by the button with a finger.
        for (int id = 0; id < 6; ++id) {
            SCOPED_TRACE(id);
            // Steps forward to rotation 0: from 1 it takes 2, from 2 it takes 1. The remainder
            // turns the 3 that rotation 0 would give into none.
            int turns = (3 - model().rotations[static_cast<std::size_t>(id)]) % 3;
            // Pieces 3 to 5 are picked up by tap only if they need turning. Otherwise the drag
            // below takes them itself; a tap first would already have put them in hand.
            if (turns > 0 || id < 3) {
                do_tap(tray_piece(id));
                ASSERT_EQ(rain().selected_piece, id);
            }
            for (int t = 0; t < turns; ++t) {
                if (by_touch)
                    do_press(button("旋转碎片"));
                else
                    wheel(tray_piece(id));
                settle();
            }
            // Must hold before the placing: the trial at the end succeeds only if all six pieces
            // lie in matching turns.
            ASSERT_EQ(model().rotations[static_cast<std::size_t>(id)], 0);
            if (id < 3)
                do_tap(sector(id));
            else if (turns > 0)
                do_tap(sector(id));
            else
                do_drag(tray_piece(id), sector(id));
            settle();
            ASSERT_EQ(model().pieces[static_cast<std::size_t>(id)], id);
        }
        do_press(button("轻推唱片试转"));
        settle();
        // Read from the file, so the success is known to outlast the session and not only to show
        // on the view.
        EXPECT_TRUE(on_disk().has("repaired"));
        EXPECT_EQ(rain().report_text, "唱片表面沟槽已完全闭合，拼接成功！");
        do_press(button("放到唱机上"));
        EXPECT_EQ(rain().view, "player");
        EXPECT_EQ(rain().selected_record, 2);
        EXPECT_NE(label("两段录音的接点"), nullptr) << "the second record is on the turntable";
    }
};

TEST_F(WholeRepair, ByMouse) { play(); }

TEST_F(WholeRepair, ByTouch)
{
    // Has to be set before play, which reads it for each tap, drag, press and turn.
    by_touch = true;
    play();
}

} // namespace
} // namespace qm
