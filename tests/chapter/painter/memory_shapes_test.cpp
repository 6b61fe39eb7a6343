// The memory scenes' geometry without a window: the walk's zoom by the steps taken and its
// dip, the shoe, the door figure between two responses and the wipe over any window.
#include "chapter/painter/memory_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using MS = MemoryShapes;

void expect_rect(Rect2 got, Rect2 want, const std::string& what)
{
    EXPECT_NEAR(got.left(), want.left(), 0.05f) << what;
    EXPECT_NEAR(got.top(), want.top(), 0.05f) << what;
    EXPECT_NEAR(got.w(), want.w(), 0.05f) << what;
    EXPECT_NEAR(got.h(), want.h(), 0.05f) << what;
}

struct ZoomCase {
    int route_step;
    const char* motion;
    double phase;
    float zoom;
    float dip;
};

TEST(MemoryShapes, EachRightStepBringsTheSceneCloserAndAMisstepOnlyDips)
{
    const std::vector<ZoomCase> cases = {
        {0, "", 1.0, 0.72f, 0},
        {1, "", 1.0, 0.813333f, 0},
        {2, "", 1.0, 0.906666f, 0},
        {3, "", 1.0, 1.0f, 0},
        {4, "", 1.0, 1.0f, 0},          // a save past the walk stays framed
        {1, "step", 0.0, 0.72f, 0},     // the step starts from where the last one ended
        {1, "step", 0.5, 0.766666f, 9}, // gliding, and dipping at its deepest
        {3, "step", 1.0, 1.0f, 0},
        {1, "misstep", 0.5, 0.813333f, 9}, // a wrong step leaves the zoom
        {1, "misstep", 1.0, 0.813333f, 0},
        {0, "npc_yield", 0.5, 0.72f, 0},
    };
    for (const ZoomCase& c : cases) {
        const float z = MS::zoom(MS::stage(c.route_step, c.motion, c.phase), MS::crossing(c.motion, c.phase));
        EXPECT_NEAR(z, c.zoom, 1e-4f) << c.route_step << " " << c.motion << " " << c.phase;
        EXPECT_NEAR(MS::dip(c.motion, c.phase), c.dip, 1e-4f) << c.route_step << " " << c.motion << " " << c.phase;
    }
    // Before the first step the scene is 72 % about (640, 300); after three it is the canvas.
    expect_rect(MS::scene_rect(0.72f, 0), Rect2(179.2f, 84, 921.6f, 518.4f), "step 0");
    expect_rect(MS::scene_rect(MS::zoom(3, 0), 0), Rect2(0, 0, 1280, 720), "step 3");
    expect_rect(MS::scene_rect(1.0f, 9), Rect2(0, 9, 1280, 720), "dip");
    // The push through the door zooms 75 % further.
    EXPECT_NEAR(MS::zoom(3, MS::crossing("enter_door", 1.0)), 1.75f, 1e-4f);
}

TEST(MemoryShapes, TheShoeWalksOntoTheAreaJustReached)
{
    EXPECT_EQ(MS::shoe(1, 0.0), Vec2(608, 620));
    EXPECT_EQ(MS::shoe(1, 1.0), Vec2(320 + 55, 479 + 43));
    EXPECT_EQ(MS::shoe(2, 1.0), Vec2(525 + 55, 446 + 43));
    EXPECT_EQ(MS::shoe(3, 1.0), Vec2(731 + 55, 413 + 43));
    EXPECT_EQ(MS::shoe(0, 1.0), Vec2(320 + 55, 479 + 43)); // no step yet reads as the first area
}

struct PoseCase {
    const char* current;
    const char* previous;
    const char* motion;
    double phase;
    float lean, reach, release;
    bool visitor;
};

TEST(MemoryShapes, TheDoorFigureMovesFromItsPreviousResponseToTheNewOne)
{
    const std::vector<PoseCase> cases = {
        {"hold", "hold", "npc_hold", 0.5, 0, 0, 0, false}, // nothing moves
        {"guard", "hold", "npc_guard", 0.5, 0, 0, 0, false},
        {"invite", "hold", "npc_invite", 0.5, 8, 0, 0, false}, // sliding aside
        {"invite", "hold", "npc_invite", 1.0, 16, 0, 0, false},
        {"invite", "hold", "", 1.0, 16, 0, 0, false}, // at rest the current response
        {"hold", "invite", "npc_hold", 0.25, 12, 0, 0, false},
        {"yield", "hold", "npc_yield", 0.24, 0, 0.24f, 0, true},    // the arm comes up
        {"yield", "hold", "npc_yield", 0.74, 0, 0.74f, 0.5f, true}, // the hand lets go
        {"yield", "hold", "", 1.0, 0, 1, 1, true},
        {"hold", "yield", "npc_hold", 0.5, 0, 0.5f, 0.0384615f, true}, // and back
        {"hold", "yield", "npc_hold", 1.0, 0, 0, 0, false},
    };
    for (const PoseCase& c : cases) {
        const MS::Pose p = MS::pose(c.current, c.previous, c.motion, c.phase);
        const std::string what = std::string(c.previous) + "->" + c.current + " " + std::to_string(c.phase);
        EXPECT_NEAR(p.lean, c.lean, 1e-4f) << what;
        EXPECT_NEAR(p.reach, c.reach, 1e-4f) << what;
        EXPECT_NEAR(p.release, c.release, 1e-4f) << what;
        EXPECT_EQ(p.visitor, c.visitor) << what;
    }
    // At rest with "yield" the palm is on the door edge and the figure's hand hangs free.
    const MS::Pose yielded = MS::pose("yield", "hold", "", 1.0);
    EXPECT_NEAR(yielded.weight, 0.0f, 1e-4f);
    EXPECT_EQ(yielded.palm, yielded.edge + Vec2(4, 15));
    EXPECT_EQ(yielded.hand, yielded.edge + Vec2(27, 17));
    EXPECT_EQ(yielded.wrist, yielded.palm + Vec2(30, 41));
    // Mid-release the door sways out by the full six units.
    EXPECT_NEAR(MS::pose("yield", "hold", "npc_yield", 0.74).weight, 6.0f, 1e-3f);
    // Holding: the fingers' hand on the edge, near the hotspot "看那只手".
    const MS::Pose holding = MS::pose("hold", "hold", "", 1.0);
    EXPECT_EQ(holding.hand, Vec2(580, 299));
}

TEST(MemoryShapes, TheWipeComesInFromTheRightAndCoversTheWholeWindow)
{
    for (Rect2 bounds : {Rect2(-5, -5, 1290, 730), Rect2(-325, -5, 1930, 730), Rect2(-5, -125, 1290, 970)}) {
        EXPECT_FALSE(MS::wipe(bounds, 0.0f).has_area());
        EXPECT_FALSE(MS::wipe(bounds, 0.76f).has_area());
        const Rect2 half = MS::wipe(bounds, 0.88f);
        EXPECT_NEAR(half.right(), bounds.right(), 1e-3f);
        EXPECT_NEAR(half.w(), bounds.w() * 0.5f, 1e-2f);
        EXPECT_EQ(half.top(), bounds.top());
        EXPECT_EQ(half.h(), bounds.h());
        expect_rect(MS::wipe(bounds, 1.0f), bounds, "end");
    }
}

} // namespace
} // namespace qm
