// The overload screen's hands-on input through the real event path: ropes pulled by drag,
// rings turned by a circular drag, the needle carried into the tonearm and the rim held to
// engrave, each by the mouse and again by a finger, at 1280×720, 1920×1080 and on the
// phone layout; every way a hold starts against every way it ends.
#include "chapter/screens/overload_screen.h"

#include "services/sound_system.h"

#include <functional>

namespace qm {
namespace {

using test::OverloadInput;
using test::Screen;

// Three layouts, so that a position taken for a window pixel instead of a design unit fails on at
// least one of them.
constexpr Screen SCREENS[] = {test::DESKTOP, test::FULL_HD, test::PHONE};
constexpr const char* PINNED = "这根绳被压住了，先看哪根绳头露在最上面";
constexpr const char* PULL_FURTHER = "请顺着绳头方向向外拉长，绳圈尚未完全解开";
constexpr const char* CENTRE_MESSAGE = "请长按唱片最外侧边缘，长按中心区域无效";
constexpr double PI = 3.14159265358979323846;

// Adds nothing to OverloadInput; it gives the pointer tests a suite of their own beside the holds
// and the playthrough.
class OverloadPointer : public OverloadInput {};

// ---- the ropes ------------------------------------------------------------------------------------

TEST_F(OverloadPointer, RopesPulledByDragInTheirOrderOnEveryScreenByMouseAndByFinger)
{
    // Six rounds, three layouts by mouse and by finger, each with its own opening and TearDown(),
    // so that no rope state passes from one to the next.
    for (const Screen& where : SCREENS)
        for (bool touch : {false, true}) {
            SCOPED_TRACE(std::string(where.name) + (touch ? " touch" : " mouse"));
            open_at("unwrap", 0, where);
            // Design units are not the window's pixels here: 1.5 to a unit, and on the phone
            // the canvas stands inside its safe margin.
            if (where.width != 1280) {
                EXPECT_NEAR(viewport(Vec2(100, 0)).x - viewport(Vec2(0, 0)).x, 150.0f, 1.0f);
            }
            if (where.phone) {
                EXPECT_GT(viewport(Vec2(0, 0)).x, 100.0f);
            }
            const auto& ends = OverloadChapter::ROPE_ENDS;
            // Rope 0 lies under the others: a long pull left is refused as pinned.
            drag(ends[0], ends[0] + Vec2(-100, 0), touch);
            // knot counts the ropes undone and so also says which is next: end 1 first, then end
            // 2, then end 0. A refused pull must leave it alone.
            EXPECT_EQ(model().knot, 0);
            EXPECT_EQ(feedback(), PINNED);
            // Rope 1 by 27 units: not far enough.
            drag(ends[1], ends[1] + Vec2(27, 0), touch);
            EXPECT_EQ(model().knot, 0);
            EXPECT_EQ(feedback(), PULL_FURTHER);
            // The same end pulled 102 units is accepted. The distance needed lies between the 27
            // units refused above and the 101 used on the next rope.
            drag(ends[1], ends[1] + Vec2(102, 0), touch);
            EXPECT_EQ(model().knot, 1) << "one drag, one pull: the finger's two forms act once";
            EXPECT_EQ(events_with("解开第 2 根绳头，已完成 1 / 3", "action"), 1);
            EXPECT_EQ(feedback(), "当前绳结已解开，请继续解开下一根绳头");
            EXPECT_EQ(screen()->knot_echo, 1);
            // An end has its own direction: end 1 goes right, end 2 down and end 0 left. A pull is
            // therefore a matter of direction as well as length.
            drag(ends[2], ends[2] + Vec2(0, 101), touch);
            EXPECT_EQ(model().knot, 2);
            drag(ends[0], ends[0] + Vec2(-102, 0), touch);
            EXPECT_EQ(model().stage, "contents");
            // Read back from disk, so the stage change must have been saved by the pull itself and
            // not by a later step.
            EXPECT_EQ(saved().overload.stage, "contents");
            TearDown();
        }
}

// The grasp is decided at the press and kept until the release. The limit lies between 39 and 41
// units from the end, and grasp is -1 while nothing is held.
TEST_F(OverloadPointer, APressAwayFromEveryRopeEndTakesNothingAndAFollowedEndIsHeldBack)
{
    open_at("unwrap");
    Vec2 end = OverloadChapter::ROPE_ENDS[1];
    press(end + Vec2(0, 41));
    EXPECT_EQ(screen()->grasp, -1) << "41 units away";
    // The release is 102 units to the right, far enough for a pull, so only the missing grasp
    // keeps the knot shut.
    release(end + Vec2(102, 41));
    EXPECT_EQ(model().knot, 0);
    press(end + Vec2(0, 39));
    EXPECT_EQ(screen()->grasp, 1);
    move(end + Vec2(60, 39));
    // drag_at follows the pointer while grasp_at stays at the press. Both are in design units, so
    // they compare exactly with the points the test used.
    EXPECT_EQ(screen()->drag_at, end + Vec2(60, 39));
    EXPECT_EQ(screen()->grasp_at, end + Vec2(0, 39));
    release(end + Vec2(102, 39));
    EXPECT_EQ(model().knot, 1);
    EXPECT_EQ(screen()->grasp, -1);
}

TEST_F(OverloadPointer, AnOpenLessonCardOrThePauseTakesNoPull)
{
    // The last argument leaves the lessons undone, so the card is open when the drag comes. It is
    // the same 102-unit pull that undoes end 1 in the other tests.
    open_at("unwrap", 0, test::DESKTOP, false);
    ASSERT_TRUE(screen()->lesson_open);
    Vec2 end = OverloadChapter::ROPE_ENDS[1];
    drag(end, end + Vec2(102, 0));
    EXPECT_EQ(model().knot, 0);
    EXPECT_EQ(screen()->grasp, -1);
}

// ---- the rings ------------------------------------------------------------------------------------

TEST_F(OverloadPointer, ARingTurnsOneStepPerEighthDraggedAndOneStepForAJump)
{
    for (const Screen& where : SCREENS)
        for (bool touch : {false, true}) {
            SCOPED_TRACE(std::string(where.name) + (touch ? " touch" : " mouse"));
            open_at("rings", 0, where);
            // Angles are taken from this centre with y pointing down, so -PI / 2 is the top and a
            // growing angle turns clockwise.
            const Vec2 c = OverloadChapter::RING_CENTRE;
            const float outer = OverloadChapter::RING_RADII[0];
            ASSERT_EQ(model().rings[0], 3);
            // An eighth and a little clockwise, in twelve small movements.
            press(on_circle(c, outer, -PI / 2), touch);
            EXPECT_EQ(screen()->grasp, 0);
            // The whole arc is PI / 4 + 0.05, about 0.835 rad, in twelve moves of some 0.07. No
            // move is a step alone, so the ring has to add them up; the extra 0.05 keeps rounding
            // from missing the step.
            for (int k = 1; k <= 12; ++k)
                move(on_circle(c, outer, -PI / 2 + (PI / 4 + 0.05) * k / 12), touch);
            release(on_circle(c, outer, -PI / 4 + 0.05), touch);
            EXPECT_EQ(model().rings[0], 4);
            // Twelve moves but one logged action: a line is written for the step from 3 to 4, not
            // for the movement.
            EXPECT_EQ(events_with("外环从 3 转到 4 格", "action"), 1);
            // A single jump of a quarter turn: still one step.
            press(on_circle(c, outer, 0.0), touch);
            // PI / 2 is two eighths, but in one movement it turns the ring only from 4 to 5. A
            // pointer that skips ahead cannot spin it by several places.
            move(on_circle(c, outer, PI / 2), touch);
            release(on_circle(c, outer, PI / 2), touch);
            EXPECT_EQ(model().rings[0], 5);
            // Anticlockwise on the middle ring, 21 units inside its radius.
            press(on_circle(c, OverloadChapter::RING_RADII[1] - 20, 0.0), touch);
            EXPECT_EQ(screen()->grasp, 1);
            // A falling angle turns the other way. Eight moves pass one eighth, so the middle ring
            // goes from 6 to 5.
            for (int k = 1; k <= 8; ++k)
                move(on_circle(c, OverloadChapter::RING_RADII[1] - 20, -(PI / 4 + 0.05) * k / 8), touch);
            release(on_circle(c, OverloadChapter::RING_RADII[1] - 20, -PI / 4 - 0.05), touch);
            EXPECT_EQ(model().rings[1], 5);
            EXPECT_EQ(saved().overload.rings, model().rings);
            TearDown();
        }
}

TEST_F(OverloadPointer, TheGraspedRingKeepsTurningAcrossTheOthersAndAGapTakesNone)
{
    open_at("rings");
    const Vec2 c = OverloadChapter::RING_CENTRE;
    // 151 lies halfway, 23 units from either radius. The press must take neither ring instead of
    // choosing the nearer.
    press(on_circle(c, 151, 0.0)); // between the outer (174) and middle (128) rings' reach
    EXPECT_EQ(screen()->grasp, -1);
    release(on_circle(c, 151, 0.0));
    // Taken on the inner ring, turned far outside it: the inner ring turns.
    press(on_circle(c, OverloadChapter::RING_RADII[2], PI));
    // Radius 300 is outside the outer ring's 174, so a ring chosen anew on each move would be lost
    // here. The arc of PI / 2 + 0.1 in 16 moves is about 0.104 rad a move, which passes two
    // eighths.
    for (int k = 1; k <= 16; ++k)
        move(on_circle(c, 300, PI + (PI / 2 + 0.1) * k / 16));
    release(on_circle(c, 300, PI + PI / 2 + 0.1));
    EXPECT_EQ(model().rings[2], 3) << "two eighths clockwise from 1";
    EXPECT_EQ(model().rings[0], 3);
    EXPECT_EQ(model().rings[1], 6);
}

TEST_F(OverloadPointer, TheRingsDraggedIntoPlaceOpenTheLid)
{
    open_at("rings");
    const Vec2 c = OverloadChapter::RING_CENTRE;
    // Turns one ring by a signed number of steps in a single drag, five moves to a step. A step is
    // overshot by 0.01 rad; over four steps that makes 0.04, far too little for a fifth.
    auto turn = [&](int ring, int steps) {
        float r = OverloadChapter::RING_RADII[static_cast<std::size_t>(ring)];
        double dir = steps > 0 ? 1 : -1;
        double a = -PI / 2;
        press(on_circle(c, r, a));
        for (int s = 0; s < std::abs(steps); ++s)
            for (int k = 1; k <= 5; ++k) {
                a += dir * (PI / 4 + 0.01) / 5;
                move(on_circle(c, r, a));
            }
        release(on_circle(c, r, a));
    };
    // From the opening setting 3, 6, 1 the turns give 3 - 3 = 0, 6 - 4 = 2 and 1 + 4 = 5. They run
    // from the outside in, and the feedback names the next ring after each of the first two.
    turn(0, -3);
    EXPECT_EQ(feedback(), "外环已对齐，请旋转中环使入口对齐外环出口");
    turn(1, -4);
    EXPECT_EQ(feedback(), "外环与中环已对齐，请旋转内环连通中心");
    turn(2, 4);
    EXPECT_EQ(model().rings, (std::array<int, 3>{0, 2, 5}));
    EXPECT_EQ(screen()->connected_rings(), 3);
    EXPECT_EQ(feedback(), "三圈铜环均已对齐连通，点击“试开盒扣”");
    // Aligned rings alone do not open the lid. The stage changes only on this button, which is why
    // the feedback above still speaks of the rings.
    click("试开盒扣");
    EXPECT_EQ(model().stage, "needle");
}

// ---- the needle -----------------------------------------------------------------------------------

TEST_F(OverloadPointer, TheNeedleDraggedFromTheBoxIntoTheTonearmOnEveryScreen)
{
    for (const Screen& where : SCREENS)
        for (bool touch : {false, true}) {
            SCOPED_TRACE(std::string(where.name) + (touch ? " touch" : " mouse"));
            open_at("needle", 0, where);
            // Let go short of the mount: the needle stays taken.
            drag(Vec2(320, 330), Vec2(700, 330), touch);
            // The press on the box takes the needle and the release only decides whether it is
            // mounted. A failed drag keeps needle_taken but must clear the grasp.
            EXPECT_TRUE(model().needle_taken);
            EXPECT_EQ(model().stage, "needle");
            EXPECT_EQ(screen()->grasp, -1);
            // The same start point works again although the needle is already taken, so a player
            // who let go too early can simply drag once more.
            drag(Vec2(320, 330), Vec2(960, 340), touch);
            EXPECT_EQ(model().stage, "lake");
            EXPECT_EQ(events_with("将黑唱针装入唱头卡口", "action"), 1);
            TearDown();
        }
}

TEST_F(OverloadPointer, ThePressOnTheBoxTakesTheNeedleAtOnceAndSaves)
{
    open_at("needle");
    press(Vec2(200, 260));
    EXPECT_TRUE(model().needle_taken);
    // The needle shares the grasp field with ropes and rings, so it has a value of its own there;
    // the release puts it back to -1.
    EXPECT_EQ(screen()->grasp, OverloadChapter::NEEDLE_GRASP);
    // Saved while the button is still down: a game closed in mid-drag comes back with the needle
    // taken.
    EXPECT_TRUE(saved().overload.needle_taken);
    EXPECT_NE(button("唱针已拿起"), nullptr);
    release(Vec2(200, 260));
    EXPECT_EQ(screen()->grasp, -1);
}

// ---- the engraving hold ---------------------------------------------------------------------------

class OverloadHold : public OverloadInput {
protected:
    // beats is how many of the three are already engraved. The stage opens paused and takes no
    // hold until resume() has run.
    void open_etch(int beats = 0)
    {
        open_at("etch", beats);
        resume();
    }
    // 200 units above the centre, well inside the band where a hold may start (163 to 233 are
    // accepted by these tests), so small rounding in the mapping does not matter.
    Vec2 rim() { return OverloadChapter::DISC_CENTRE + Vec2(0, -200); }
    // Gives an empty string when there is no label, so a missing meter fails the comparison
    // instead of crashing the test.
    std::string meter() { return screen()->meter_label ? flat(screen()->meter_label->text()) : ""; }
};

// Crosses three starts with five ends, fifteen pairs in all, because a hold has several sources
// and an end that forgets one of them would leave time running with nothing pressed.
TEST_F(OverloadHold, EveryStartAgainstEveryEnd)
{
    // name is also the value expected in hold_source, so it cannot be reworded freely.
    struct Start {
        const char* name;
        std::function<void()> begin;
    };
    // finish is given the name of the start, since letting go means a key release for space and a
    // pointer release for the other two.
    struct End {
        const char* name;
        std::function<void(const std::string&)> finish;
    };
    const Start starts[] = {
        {"button",
         [this] {
             press(screen()->to_local(button("按住盘沿刻录")->to_viewport({160, 40})));
         }},
        {"space", [this] { key(Key::Space, true); }},
        {"rim", [this] { press(rim()); }},
    };
    // The pairs need not match in kind: a pointer released at (60, 60) also ends a hold begun by
    // space, and letting go at the rim ends one begun on the button.
    const End ends[] = {
        {"let go",
         [this](const std::string& from) {
             if (from == "space")
                 key(Key::Space, false);
             else
                 release(rim());
         }},
        {"pointer release", [this](const std::string&) { release(Vec2(60, 60)); }},
        {"pause", [this](const std::string&) { key(Key::Escape, true); }},
        {"focus loss",
         [this](const std::string&) {
             tree->notify_system(SystemEvent::FocusOut);
             step();
         }},
        {"操作说明", [this](const std::string&) { screen()->open_lesson(); }},
    };
    for (const Start& start : starts)
        for (const End& end : ends) {
            SCOPED_TRACE(std::string(start.name) + " / " + end.name);
            open_etch();
            start.begin();
            ASSERT_TRUE(screen()->held);
            EXPECT_EQ(screen()->hold_source, start.name);
            // 0.6 s is under the one second a beat takes, so no beat is due yet. A second 0.6 s
            // follows the end; if the first were kept, the sum of 1.2 s would engrave one.
            run_for(0.6);
            EXPECT_GT(screen()->hold_time, 0.5);
            end.finish(start.name);
            EXPECT_FALSE(screen()->held);
            EXPECT_EQ(screen()->hold_time, 0.0);
            // Whatever comes after: no beat from the dropped time.
            if (screen()->paused)
                screen()->toggle_pause();
            // The pause and the lesson card stop the stage's time. Both are cleared first, or the
            // wait below would prove nothing.
            if (screen()->lesson_open)
                screen()->close_lesson();
            run_for(0.6);
            EXPECT_EQ(model().pressed_beats, 0);
            TearDown();
        }
}

// The band is wider for keeping a hold than for starting one. A start works at 163 and 233 but not
// at 162 or 234, while a running hold survives 156 and 244 and ends at 154 and 246. The margin
// keeps a slightly shaking hand from dropping the beat.
TEST_F(OverloadHold, ARimHoldEndsWhenThePointerLeavesTheBandAndNotBefore)
{
    open_etch();
    const Vec2 c = OverloadChapter::DISC_CENTRE;
    press(c + Vec2(0, -163));
    EXPECT_TRUE(screen()->held);
    move(c + Vec2(0, -156)); // inside the wider band
    move(c + Vec2(0, -244));
    EXPECT_TRUE(screen()->held);
    move(c + Vec2(0, -246));
    EXPECT_FALSE(screen()->held);
    release(c + Vec2(0, -246));
    // The hold was dropped by leaving the band, so a new one needs a new press; this one starts
    // near the outer limit and leaves by the inner.
    press(c + Vec2(0, -233));
    EXPECT_TRUE(screen()->held);
    move(c + Vec2(0, -154));
    EXPECT_FALSE(screen()->held);
    release(c + Vec2(0, -154));
}

TEST_F(OverloadHold, TheCentreEngravesNothingAndSaysWhere)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open_etch();
        press(OverloadChapter::DISC_CENTRE + Vec2(40, 0), touch);
        EXPECT_FALSE(screen()->held);
        EXPECT_EQ(feedback(), CENTRE_MESSAGE);
        // Longer than a beat takes, so a hold wrongly begun at the centre would show up in
        // pressed_beats.
        run_for(1.5);
        release(OverloadChapter::DISC_CENTRE + Vec2(40, 0), touch);
        EXPECT_EQ(model().pressed_beats, 0);
        // 162 is still the centre; 234 is already outside.
        press(OverloadChapter::DISC_CENTRE + Vec2(162, 0), touch);
        EXPECT_FALSE(screen()->held);
        release(OverloadChapter::DISC_CENTRE + Vec2(162, 0), touch);
        press(OverloadChapter::DISC_CENTRE + Vec2(234, 0), touch);
        EXPECT_FALSE(screen()->held);
        release(OverloadChapter::DISC_CENTRE + Vec2(234, 0), touch);
        TearDown();
    }
}

TEST_F(OverloadHold, ASecondAndAFifthOnTheButtonEngravesOneBeatAndEndsOnRelease)
{
    open_etch();
    PlainButton* hold = button("按住盘沿刻录");
    ASSERT_NE(hold, nullptr);
    // press() takes design units of the screen, so the button's centre goes out to the viewport
    // and back in.
    Vec2 on = screen()->to_local(hold->to_viewport(hold->local_rect().center()));
    press(on);
    // One beat is due at 1.0 s and the next at 2.0 s, so 1.2 s gives exactly one with room on both
    // sides.
    run_for(1.2);
    EXPECT_EQ(model().pressed_beats, 1);
    EXPECT_TRUE(screen()->held) << "the beat changes the counter in place; the hold goes on";
    // Compares the pointer, not the caption. A rebuild would replace the button under the finger
    // and could end the hold, so the meter's text is changed in place.
    EXPECT_EQ(button("按住盘沿刻录"), hold) << "no rebuild";
    EXPECT_EQ(meter(), "已刻录 1 / 3");
    EXPECT_EQ(events_with("盘沿刻录 1 / 3", "action"), 1);
    EXPECT_EQ(saved().overload.pressed_beats, 1);
    release(on);
    EXPECT_FALSE(screen()->held);
    run_for(1.5);
    EXPECT_EQ(model().pressed_beats, 1);
}

TEST_F(OverloadHold, TwoSecondsAndAThirdAfterOneBeatReachTheSealing)
{
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open_etch(1);
        press(rim(), touch);
        // With one beat there already, the second comes after 1.0 s and the third after 2.0 s. The
        // last 0.3 s run in the new stage and must engrave nothing more.
        run_for(2.3);
        EXPECT_EQ(model().pressed_beats, 3);
        EXPECT_EQ(model().stage, "seal");
        EXPECT_FALSE(screen()->held) << "the stage change ends the hold";
        EXPECT_EQ(events_with("盘沿刻录 2 / 3"), 1);
        EXPECT_EQ(events_with("盘沿刻录 3 / 3"), 1);
        EXPECT_EQ(saved().overload.stage, "seal");
        // The pointer is still down although its hold is over. Its release arrives in the seal
        // stage and completes the gesture.
        release(rim(), touch);
        TearDown();
    }
}

TEST_F(OverloadHold, LettingGoAtNineTenthsDropsThatBeatsTimeAndKeepsTheEngravedOnes)
{
    open_etch(1);
    key(Key::Space, true);
    run_for(0.9);
    key(Key::Space, false);
    EXPECT_EQ(model().pressed_beats, 1);
    key(Key::Space, true);
    // The two holds last 1.8 s together, so time carried over would have engraved a beat by now.
    // The next 0.15 s bring this hold to 1.05 s and the beat falls due.
    run_for(0.9);
    EXPECT_EQ(model().pressed_beats, 1) << "the earlier 0.9 s is not carried over";
    run_for(0.15);
    EXPECT_EQ(model().pressed_beats, 2);
    key(Key::Space, false);
}

TEST_F(OverloadHold, SpaceRepeatsNeitherRestartNorReachTheFocusedButton)
{
    open_etch();
    // Space would normally press a focused button, and this one's effect, audio->muted, is easy to
    // see. The screen has to take the key before the focus does.
    button("关闭声音")->grab_focus();
    key(Key::Space, true);
    run_for(0.5);
    double t = screen()->hold_time;
    key(Key::Space, true, true); // the key's repeat
    // A restart would put hold_time back near zero, below the value of about 0.5 s read before the
    // repeat.
    EXPECT_GT(screen()->hold_time, t) << "a repeat does not start the hold over";
    EXPECT_FALSE(host->audio->muted) << "the focused button never saw the space";
    key(Key::Space, false);
    EXPECT_FALSE(screen()->held);
}

// ---- the heartbeat --------------------------------------------------------------------------------

TEST_F(OverloadPointer, TwoTapsWithinTheGateCountOnceAndAFingerTapsOnce)
{
    // A finger can arrive as a touch and as a mouse event too, so the first tap counting once
    // shows that the second form is not taken for another.
    for (bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        open_at("heartbeat");
        resume();
        tap(Vec2(300, 300), touch);
        EXPECT_EQ(model().taps, 1);
        run_for(0.3);
        tap(Vec2(300, 300), touch);
        EXPECT_EQ(model().taps, 1) << "within 0.65 s";
        // 0.7 s after the refused tap and 1.0 s after the counted one, so the gate is open again
        // by either measure.
        run_for(0.7);
        tap(Vec2(420, 380), touch);
        EXPECT_EQ(model().taps, 2);
        // The ripple starts where the counted tap fell, in design units, and not at the earlier
        // (300, 300).
        EXPECT_NEAR(screen()->ripple_origin.x, 420, 1.0f);
        EXPECT_NEAR(screen()->ripple_origin.y, 380, 1.0f);
        TearDown();
    }
}

// ---- a new player's way through -------------------------------------------------------------------

class OverloadPlaythrough : public OverloadInput {
protected:
    // Passed on to the pointer helpers, so that one script serves both tests. It must be set
    // before play_through() is called.
    bool touch = false;
    // Checks for the button first, so a missing one is reported with its caption and the stage
    // reached. The ASSERT leaves only this helper; the stage checks in play_through() are what
    // stop the run.
    void press_caption(const std::string& caption)
    {
        SCOPED_TRACE(caption);
        ASSERT_NE(button(caption), nullptr) << "in " << model().stage;
        click(caption, touch);
    }
    // Every stage's move is in the save at once.
    void expect_saved()
    {
        // Compares the whole of data() and not chosen fields, so a value that is changed but not
        // saved is caught wherever this is called.
        RainState on_disk = saved();
        EXPECT_EQ(on_disk.overload.data(), model().data()) << model().stage;
    }
    void lesson()
    {
        ASSERT_TRUE(screen()->lesson_open) << model().stage;
        press_caption("开始操作");
        EXPECT_FALSE(screen()->lesson_open);
    }
    // Presses the story on by the given number of beats. It waits just past BEAT_GATE_S before
    // each press and looks the button up anew, since the caption can turn from "继续" to "拆开包裹".
    void story(int beats)
    {
        for (int b = 0; b < beats; ++b) {
            run_for(OverloadChapter::BEAT_GATE_S + 0.05);
            PlainButton* next = button("继续") ? button("继续") : button("拆开包裹");
            ASSERT_NE(next, nullptr);
            click(next, touch);
        }
    }
    // Does the same as the ring test's turn, by mouse or finger, with four moves to a step. Each
    // step overshoots by 0.02 rad, at most 0.08 over four, so no extra step comes of it.
    void turn(int ring, int steps)
    {
        const Vec2 c = OverloadChapter::RING_CENTRE;
        float r = OverloadChapter::RING_RADII[static_cast<std::size_t>(ring)];
        double a = -3.14159265358979 / 2, dir = steps > 0 ? 1 : -1;
        press(on_circle(c, r, a), touch);
        for (int s = 0; s < std::abs(steps); ++s)
            for (int k = 1; k <= 4; ++k) {
                a += dir * (3.14159265358979 / 4 + 0.02) / 4;
                move(on_circle(c, r, a), touch);
            }
        release(on_circle(c, r, a), touch);
    }

    void play_through()
    {
        // Opened with no lesson done, so the cards of unwrap, rings, routing and etch must appear
        // in turn. lesson() fails if one does not.
        open_at("arrival", 0, test::DESKTOP, false);
        story(3);
        ASSERT_EQ(model().stage, "unwrap");
        lesson();
        const auto& ends = OverloadChapter::ROPE_ENDS;
        // The one accepted order is ends 1, 2 and 0, each pulled its own way; the third pull
        // leaves the stage.
        drag(ends[1], ends[1] + Vec2(102, 0), touch);
        drag(ends[2], ends[2] + Vec2(0, 101), touch);
        drag(ends[0], ends[0] + Vec2(-102, 0), touch);
        ASSERT_EQ(model().stage, "contents");
        expect_saved();
        press_caption("翻看照片背面");
        press_caption("查看母盒");
        ASSERT_EQ(model().stage, "rings");
        lesson();
        turn(0, -3);
        turn(1, -4);
        turn(2, 4);
        expect_saved();
        press_caption("试开盒扣");
        ASSERT_EQ(model().stage, "needle");
        drag(Vec2(320, 330), Vec2(960, 340), touch);
        ASSERT_EQ(model().stage, "lake");
        press_caption("放下唱针");
        story(5);
        ASSERT_EQ(model().stage, "surge");
        expect_saved();
        // The surge runs on its own for 28 s and needs no input; the extra 0.1 s makes sure that
        // its end has been passed.
        run_for(28.1);
        ASSERT_EQ(model().stage, "threshold");
        // A detour: pulling the needle out leads to the retreat, and going back returns to the
        // threshold, where the record can be left turning. It is what the check of tried_stop
        // below relies on.
        press_caption("拔出唱针");
        press_caption("回到转盘前");
        press_caption("让唱片继续转");
        ASSERT_EQ(model().stage, "heartbeat");
        // Three taps, at x = 400, 500 and 600, with 0.7 s between them to pass the 0.65 s gate. A
        // shorter wait would lose a tap and leave the stage unfinished.
        for (int k = 0; k < 3; ++k) {
            tap(Vec2(400 + 100.0f * k, 400), touch);
            run_for(0.7);
        }
        ASSERT_EQ(model().stage, "develop");
        run_for(6.1);
        ASSERT_EQ(model().stage, "routing");
        lesson();
        click(junction(0), touch);
        click(junction(0), touch);
        click(junction(0), touch); // back to 0: three settings round
        // Junction 0 is back at its first setting after three clicks and the others move on by
        // one. This gives the balanced split of three segments each that the trial confirms.
        for (int i = 1; i < Overload::SOURCES; ++i)
            click(junction(i), touch);
        press_caption("试听刻录");
        EXPECT_EQ(feedback(), "六段路线均已连通且分配均衡（各 3 段），可开始刻录");
        expect_saved();
        press_caption("开始重新刻录");
        ASSERT_EQ(model().stage, "etch");
        lesson();
        press(OverloadChapter::DISC_CENTRE + Vec2(0, -200), touch);
        // One unbroken hold gives the three beats at 1, 2 and 3 s, and the last of them opens the
        // seal stage.
        run_for(3.1);
        release(OverloadChapter::DISC_CENTRE + Vec2(0, -200), touch);
        ASSERT_EQ(model().stage, "seal");
        // The captions come from the screen's own list in the order they must be pressed. The save
        // is compared before each press, so it also covers the step just made.
        for (const auto& caption : OverloadChapter::SEAL_CAPTIONS) {
            expect_saved();
            press_caption(std::string(caption));
        }
        ASSERT_EQ(model().stage, "waiting");
        step(2);
        RainState on_disk = saved();
        EXPECT_EQ(on_disk.overload.stage, "waiting");
        EXPECT_TRUE(on_disk.overload.tried_stop);
        EXPECT_TRUE(on_disk.has("overload_recorded"));
        EXPECT_EQ(on_disk.notes["overload_recorded"], std::string(OverloadChapter::RECORDED_NOTE));
        // Closing a card has to record its lesson, or it would open again on the next visit. The
        // four keys are the ones open_at() left unset.
        for (const char* key : {"overload_unwrap", "overload_rings", "overload_routing", "overload_etch"})
            EXPECT_NE(on_disk.tutorials.find(key), on_disk.tutorials.end()) << key;
        // The chapter opens again from that save, in the waiting room of the story.
        host->rain = std::make_unique<RainChapter>(*host);
        // A new chapter object has nothing but the save to go by, so the stage found below must
        // have come from disk.
        ASSERT_TRUE(host->rain->start(false));
        step(2);
        EXPECT_EQ(host->page, "rain_overload");
        EXPECT_EQ(model().stage, "waiting");
        EXPECT_NE(button("回到唱片行"), nullptr);
    }
};

TEST_F(OverloadPlaythrough, FromTheParcelToTheSentBoxByMouse) { play_through(); }

TEST_F(OverloadPlaythrough, FromTheParcelToTheSentBoxByFinger)
{
    // Set before the script starts, so that its drags, turns, taps and button clicks are all made
    // by finger.
    touch = true;
    play_through();
}

} // namespace
} // namespace qm
