// The memory through the real host and GL renderer: the walk's zoom by the right steps,
// the dip of a wrong one, the door figure's answers, the wipe that closes the push through
// the door on any window, and the interior once inside.
#include "chapter/painter/memory_shapes.h"
#include "record_scene_fixture.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::near;
using testing_support::RecordScene;
using testing_support::Rgb;
using testing_support::TO_JOINED;
using testing_support::TO_SECOND;
using MS = MemoryShapes;

const std::vector<const char*> AT_DOOR = {"door"};
const std::vector<const char*> INSIDE = {"door", "memory_exchange"};

class MemoryScene : public RecordScene {
protected:
    void walk(int steps)
    {
        flags({&TO_SECOND, &TO_JOINED});
        model().route_step = steps;
        if (steps >= 3)
            model().flags["door"] = true;
    }
    void door(const std::string& response, const std::string& previous = "hold")
    {
        flags({&TO_SECOND, &TO_JOINED, &AT_DOOR});
        model().route_step = 3;
        model().npc_last = response;
        rain().previous_npc = previous;
    }
    // Whether the wipe's brown covers the window between the chapter frame's two bands:
    // every point along the visible area's left and right edges (where a canvas-sized wipe
    // would leave the scene showing on a wide or tall window) and all but the view's words
    // over the rest.
    bool all_wipe(const Image& shot)
    {
        const Rect2 b = host->content_bounds;
        const float top = 175, bottom = 615; // clear of the frame's bands
        auto is_wipe = [&](Vec2 at) { return near(pixel(shot, at), Rgb{0x40, 0x3c, 0x2c}, 14); };
        for (float y = top; y < bottom; y += 11)
            if (!is_wipe(Vec2(b.left() + 2, y)) || !is_wipe(Vec2(b.right() - 3, y)))
                return false;
        int points = 0, covered = 0;
        for (float y = top; y < bottom; y += 23)
            for (float x = b.left() + 1; x < b.right(); x += 23) {
                ++points;
                covered += is_wipe(Vec2(x, y));
            }
        return covered >= points * 9 / 10;
    }
};

TEST_F(MemoryScene, EachRightStepBringsTheMemoryCloserAndAWrongOneLeavesIt)
{
    open_chapter();
    walk(0);
    show("memory");
    Image far = capture("probe-memory-0");
    walk(1);
    show("memory");
    Image one = capture("probe-memory-1");
    // The zoomed-out scene's margins are its own mirrored strips, not the base colour.
    Rgb margin = pixel(far, Vec2(60, 40));
    EXPECT_FALSE(near(margin, Rgb{0x12, 0x21, 0x26}, 3));
    EXPECT_GT(changed(far, one, Rect2(100, 60, 1080, 300)), 200);
    // A wrong step: at its end the frame is as it was; half-way it dips.
    host->preferences->reduced_motion = false;
    rain().perform(
        "misstep", [] {}, RainChapter::FOOTSTEP_S);
    run_for(RainChapter::FOOTSTEP_S / 2);
    ASSERT_EQ(rain().motion, "misstep");
    Image dipped = capture("probe-memory-misstep");
    EXPECT_GT(changed(one, dipped, Rect2(100, 60, 1080, 300)), 100);
    run_for(1.0);
    ASSERT_TRUE(rain().motion.empty());
    host->preferences->reduced_motion = true; // the cues' pulse stands still again
    show("memory");
    EXPECT_EQ(changed(one, capture("probe-memory-after-misstep"), Rect2(100, 60, 1080, 560), 4), 0);
}

TEST_F(MemoryScene, ARightStepGlidesThroughARealStepMotionAndLeavesFootprints)
{
    open_chapter();
    host->preferences->reduced_motion = false;
    walk(0);
    show("memory");
    Image before = capture("probe-step-before");
    model().route_step = 1; // the controller has advanced the step when the motion starts
    rain().perform(
        "step", [] {}, RainChapter::FOOTSTEP_S);
    run_for(RainChapter::FOOTSTEP_S / 2);
    ASSERT_EQ(rain().motion, "step");
    Image mid = capture("probe-step-mid");
    // The shoe is on its way from the bottom edge.
    const Vec2 shoe = MS::shoe(1, rain().phase) + Vec2(9, 14);
    EXPECT_LT(pixel(mid, shoe).r, 40);
    run_for(1.0);
    Image after = capture("probe-step-after");
    // Two footprints on the grass once it is walked.
    const auto& grass = RainGeometry::ROUTE_POLYGONS[0];
    const Vec2 centre((grass[3].x + grass[2].x) / 2, (grass[0].y + grass[2].y) / 2);
    EXPECT_GT(changed(before, after, Rect2(centre + Vec2(-16, -3), Vec2(9, 20)), 12, 2), 20);
}

TEST_F(MemoryScene, ThePreviewOutlinesTheTriedArea)
{
    open_chapter();
    walk(1);
    show("memory");
    Image plain = capture("probe-preview-none");
    rain().route_preview = 1;
    step(1);
    Image preview = capture("probe-preview-1");
    const auto& q = RainGeometry::ROUTE_POLYGONS[1];
    EXPECT_GT(changed(plain, preview, Rect2(q[0].x + 10, q[0].y - 3, 100, 6), 12, 2), 10);
    EXPECT_EQ(changed(plain, preview, Rect2(300, 180, 200, 100), 4), 0);
}

TEST_F(MemoryScene, TheDoorAnswersWithALeanOrTheVisitorsArm)
{
    open_chapter();
    door("hold");
    show("memory");
    Image hold = capture("probe-door-hold");
    door("guard");
    step(1);
    EXPECT_EQ(changed(hold, capture("probe-door-guard"), Rect2(500, 170, 360, 450), 4), 0); // nothing moves
    door("invite");
    step(1);
    Image invite = capture("probe-door-invite");
    EXPECT_GT(changed(hold, invite, Rect2(576, 181, 160, 307)), 30); // the figure stands 16 further right
    door("yield");
    step(1);
    Image yield = capture("probe-door-yield");
    const MS::Pose pose = MS::pose("yield", "hold", "", 1.0);
    EXPECT_GT(changed(hold, yield, Rect2(pose.elbow.x - 10, pose.elbow.y - 10, 20, 20), 12, 2), 10); // the arm
    // Half-way through the real "npc_yield" the arm is on its way.
    host->preferences->reduced_motion = false;
    rain().perform(
        "npc_yield", [] {}, 1.35);
    run_for(0.6);
    ASSERT_EQ(rain().motion, "npc_yield");
    Image mid = capture("probe-door-yield-mid");
    EXPECT_GT(changed(hold, mid, Rect2(700, 480, 140, 140)), 10);
    EXPECT_GT(changed(yield, mid, Rect2(640, 420, 220, 200)), 10);
    run_for(1.0);
}

TEST_F(MemoryScene, TheWipeFillsTheWindowAtTheEndOfEnterDoor)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1080}, std::pair{1440, 1080}}) {
        open_chapter(w, h);
        door("yield");
        model().flags["memory_exchange"] = true;
        show("memory");
        hold_motion("enter_door", 0.5);
        EXPECT_FALSE(all_wipe(capture("memory-enter-door-50-" + size_tag())));
        hold_motion("enter_door", 1.0);
        EXPECT_TRUE(all_wipe(capture("probe-enter-door-end-" + size_tag()))) << w << "x" << h;
        rest();
        step(1);
        Image inside = capture("memory-interior-" + size_tag());
        EXPECT_FALSE(all_wipe(inside));
        TearDown();
    }
}

TEST_F(MemoryScene, InsideTheDoorIsHeldOpenOnTheShop)
{
    open_chapter();
    door("yield");
    show("memory");
    Image outside = capture("probe-door-outside");
    model().flags["memory_exchange"] = true;
    show("memory");
    Image inside = capture("probe-interior");
    EXPECT_GT(changed(outside, inside, Rect2(0, 150, 1280, 450)), 800);
    // The knob of the held door and the dark panel behind the words.
    Rgb knob = pixel(inside, Vec2(143, 493));
    EXPECT_GT(knob.r, 150);
    Rgb words = pixel(inside, Vec2(1100, 560));
    EXPECT_LT(words.r + words.g + words.b, 160);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Captures of the memory in each state to look at, at 1280×720 and 1920×1080, and the
// first step on a 21:9 window.
TEST_F(MemoryScene, CapturesOfTheMemoryInEachState)
{
    open_chapter(2560, 1080);
    walk(0);
    show("memory");
    capture("memory-step0-" + size_tag());
    TearDown();
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        open_chapter(w, h);
        const std::string tag = "-" + size_tag();
        for (int s = 0; s < 4; ++s) {
            walk(s);
            show("memory");
            capture("memory-step" + std::to_string(s) + tag);
        }
        walk(2);
        show("memory");
        hold_motion("step", 0.5);
        capture("memory-mid-step" + tag);
        hold_motion("misstep", 0.5);
        capture("memory-mid-misstep" + tag);
        rest();
        rain().route_preview = 2;
        step(1);
        capture("memory-preview" + tag);
        rain().route_preview = -1;
        for (const char* response : {"hold", "guard", "invite", "yield"}) {
            door(response);
            show("memory");
            capture(std::string("memory-door-") + response + tag);
        }
        door("yield");
        show("memory");
        hold_motion("npc_yield", 0.35);
        capture("memory-mid-yield" + tag);
        door("invite");
        hold_motion("npc_invite", 0.5);
        capture("memory-mid-invite" + tag);
        door("yield");
        model().flags["memory_exchange"] = true;
        hold_motion("enter_door", 0.6);
        capture("memory-mid-enter-door" + tag);
        hold_motion("enter_door", 0.88);
        capture("memory-enter-door-wipe" + tag);
        rest();
        show("memory");
        capture("memory-interior" + tag);
        TearDown();
    }
}

} // namespace
} // namespace qm
