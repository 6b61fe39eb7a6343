// The gesture layer on a headless host with a fixed-step clock, through real mouse and
// touch events: its rules in their order (the lock, the glue stage, the right button, the
// wheel, press, release and the drag threshold), where it lies among the view's controls,
// and events it leaves to its parent.
#include "chapter/gesture.h"

#include "support/headless_chapter.h"
#include "services/sound_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

constexpr Vec2 BOX_FACE{450, 392};
constexpr Vec2 RECORD{484, 260}; // inside the filing view's record

// The layer's own rules, with the lessons done (their cards hold back what is pressed).
struct GestureLayer : HeadlessChapter {
    GestureLayer() { lessons_done = true; }
    std::vector<Gesture*> layers() { return all_of<Gesture>(); }
    Gesture* layer()
    {
        auto found = layers();
        return found.size() == 1 ? found.front() : nullptr;
    }
};

TEST_F(GestureLayer, MountedOnTheHandPlayedViewsBelowTheirControls)
{
    struct Case {
        const char* view;
        std::vector<const char*> flags;
        bool mounted;
    };
    const Case cases[] = {
        {"box", {"lifted", "parcel"}, true},
        {"repair", {"lifted", "parcel", "second"}, true},
        {"repair", {"lifted", "parcel"}, false}, // the shelf stands in for it
        {"file", {"lifted", "parcel", "tag", "filed"}, true},
        {"shelf", {"lifted", "parcel"}, false},
        {"shelf", {"lifted", "parcel", "box", "score"}, true},
        {"cabinet", {"lifted", "parcel", "box"}, false},
        {"player", {"lifted", "parcel"}, false},
        {"room", {"lifted", "parcel"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.mounted ? " with" : " without"));
        new_controller();
        fresh(c.flags);
        rain().show(c.view);
        frames(1);
        ASSERT_EQ(layers().size(), c.mounted ? 1u : 0u);
        if (!c.mounted)
            continue;
        Gesture* g = layer();
        EXPECT_EQ(g->rect(), Rect2(0, 0, 1280, 720));
        EXPECT_EQ(g->mouse_filter(), MouseFilter::Pass);
        EXPECT_EQ(g->chapter.get(), &rain());
        EXPECT_FALSE(g->held);
        EXPECT_EQ(g->item, -1);
        // Under every button of the view: the back button and the bar come after it.
        for (ActionButton* b : all_of<ActionButton>())
            EXPECT_GT(b->index_in_parent(), g->index_in_parent()) << b->text();
    }
}

TEST_F(GestureLayer, WhileBusyEveryMouseEventIsTakenAndNothingHappens)
{
    open_view("box", {"lifted", "parcel"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);
    // The door figure's wait: the lock without a blocker, so the events reach the layer.
    rain().busy = true;
    std::size_t log_before = model().event_log.size();
    EXPECT_TRUE(left(BOX_FACE, true)) << "press";
    EXPECT_FALSE(g->held);
    EXPECT_TRUE(move(BOX_FACE + Vec2(60, 0))) << "motion";
    EXPECT_TRUE(left(BOX_FACE, false)) << "release";
    EXPECT_TRUE(wheel(BOX_FACE)) << "wheel";
    EXPECT_TRUE(right(BOX_FACE, true)) << "right press";
    right(BOX_FACE, false);
    EXPECT_TRUE(move(Vec2(100, 300), false)) << "motion with nothing held";
    rain().busy = false;
    EXPECT_TRUE(model().knock.empty());
    EXPECT_EQ(model().event_log.size(), log_before);
    EXPECT_EQ(rain().face, 0);
    EXPECT_FALSE(g->held);
    EXPECT_EQ(rain().drag_position, Vec2());
}

TEST_F(GestureLayer, AReleaseDuringALockEndsThePressWithoutActing)
{
    // A drag of the filed record under way when a lock begins (a wheel notch's rotation,
    // the door figure's answer): the release is swallowed, but nothing stays held.
    open_view("file", {"lifted", "parcel", "tag", "filed"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);
    left(RECORD, true);
    move(RECORD + Vec2(40, 0));
    ASSERT_TRUE(g->held);
    ASSERT_TRUE(rain().dragging);
    rain().held_piece = 2; // as a piece picked on the bench would be
    rain().busy = true;
    EXPECT_TRUE(left(RECORD + Vec2(40, 0), false));
    EXPECT_FALSE(g->held);
    EXPECT_EQ(g->item, -1);
    EXPECT_FALSE(rain().dragging);
    EXPECT_EQ(rain().held_piece, -1);
    rain().busy = false;
    EXPECT_FALSE(move(RECORD + Vec2(80, 0), false)) << "nothing held afterwards";
    EXPECT_FALSE(rain().dragging);
}

TEST_F(GestureLayer, AReleaseDuringALockOnTheBoxKnocksNothing)
{
    open_view("box", {"lifted", "parcel"});
    Gesture* g = layer();
    left(BOX_FACE, true);
    rain().busy = true;
    left(BOX_FACE, false);
    rain().busy = false;
    EXPECT_FALSE(g->held);
    EXPECT_TRUE(model().knock.empty()) << "the swallowed release calls nothing";
    EXPECT_FALSE(left(BOX_FACE, false)) << "a second release has no press to end";
}

TEST_F(GestureLayer, GlueStageStrokesFollowThePointerWithTheToolInHand)
{
    open_view("repair", {"lifted", "parcel", "second"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);

    // Without the tool every event is left to the parent.
    EXPECT_FALSE(left(Vec2(500, 300), true));
    EXPECT_FALSE(move(Vec2(520, 300)));
    EXPECT_FALSE(left(Vec2(520, 300), false));
    EXPECT_FALSE(g->held);

    rain().cleaning = true;
    EXPECT_TRUE(left(Vec2(500, 300), true));
    EXPECT_TRUE(g->held);
    EXPECT_TRUE(rain().dragging) << "the tool moves with the press from its start";
    EXPECT_EQ(g->pressed_at, Vec2(500, 300));
    EXPECT_EQ(rain().drag_position, Vec2(500, 300));
    // Each segment starts where the last one ended.
    for (Vec2 p : {Vec2(503, 310), Vec2(507, 322), Vec2(511, 335)}) {
        EXPECT_TRUE(move(p));
        EXPECT_EQ(g->pressed_at, p);
        EXPECT_EQ(rain().drag_position, p);
    }
    EXPECT_EQ(g->item, -1);
    EXPECT_TRUE(left(Vec2(511, 335), false));
    EXPECT_FALSE(g->held);
    EXPECT_FALSE(rain().dragging);
    EXPECT_FALSE(move(Vec2(530, 340), false)) << "motion without a press is left";
    EXPECT_FALSE(right(Vec2(530, 340), true)) << "no other rule applies in the glue stage";
    right(Vec2(530, 340), false);
    EXPECT_FALSE(wheel(Vec2(530, 340)));
}

TEST_F(GestureLayer, RightPressOnTheBenchPutsThePieceBack)
{
    open_view("repair", {"lifted", "parcel", "second", "loosened"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(right(Vec2(300, 300), true)) << "taken with no piece in hand";
    right(Vec2(300, 300), false);
    rain().selected_piece = 4;
    rain().held_piece = 4;
    EXPECT_TRUE(right(Vec2(300, 300), true));
    right(Vec2(300, 300), false);
    EXPECT_EQ(rain().selected_piece, -1);
    EXPECT_EQ(rain().held_piece, -1);

    // Elsewhere the right button is not the layer's.
    new_controller();
    open_view("box", {"lifted", "parcel"});
    EXPECT_FALSE(right(BOX_FACE, true));
    right(BOX_FACE, false);
}

TEST_F(GestureLayer, OneWheelNotchTurnsTheChosenPieceOnce)
{
    open_view("repair", {"lifted", "parcel", "second", "loosened"});
    ASSERT_NE(layer(), nullptr);
    // Nothing chosen and nothing under the pointer: taken, and nothing happens.
    EXPECT_TRUE(wheel(Vec2(640, 400)));
    EXPECT_FALSE(rain().busy);
    EXPECT_TRUE(lessons.empty());

    rain().selected_piece = 2;
    std::size_t log_before = model().event_log.size();
    EXPECT_TRUE(wheel(Vec2(100, 150), MouseButton::WheelDown)) << "down turns as up does, over nothing";
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "rotate");
    seconds(RainChapter::REDUCED_MOTION_S);
    EXPECT_TRUE(rain().busy) << "0.35 s";
    settle();
    EXPECT_EQ(model().rotations[2], 1) << "one notch, one third of a turn";
    EXPECT_EQ(on_disk().rotations[2], 1);
    EXPECT_EQ(lessons, std::vector<std::string>{"rotate_piece"});
    ASSERT_EQ(model().event_log.size(), log_before + 1);
    EXPECT_EQ(model().event_log.back().text, "第 3 片旋转到角度 1");
    EXPECT_EQ(model().event_log.back().view, "repair");
    EXPECT_EQ(rain().view, "repair");
    EXPECT_EQ(rain().selected_piece, 2) << "the piece stays in hand";
    ASSERT_NE(layer(), nullptr) << "the bench is built again with a new layer";

    // Outside the bench the wheel goes on to the parent.
    new_controller();
    open_view("box", {"lifted", "parcel"});
    EXPECT_FALSE(wheel(BOX_FACE));
}

TEST_F(GestureLayer, PressAndReleaseByView)
{
    struct Case {
        const char* view;
        std::vector<const char*> flags;
        Vec2 at;
        int item;
        int held_piece;
    };
    const Case cases[] = {
        {"box", {"lifted", "parcel"}, BOX_FACE, -1, -1},
        {"repair", {"lifted", "parcel", "second", "loosened"}, Vec2(640, 330), -1, -1},
        {"repair", {"lifted", "parcel", "second", "loosened"}, Vec2(829, 305), 0, 0}, // tray piece 0
        {"shelf", {"lifted", "parcel", "box", "score"}, Vec2(535, 380), 0, 0},
        {"shelf", {"lifted", "parcel", "box", "score"}, Vec2(590, 380), -1, -1}, // between slots 0 and 1
        {"file", {"lifted", "parcel", "tag", "filed"}, RECORD, 0, -1},
        {"file", {"lifted", "parcel", "tag", "filed"}, Vec2(300, 200), -1, -1},
        {"file", {"lifted", "parcel", "tag", "filed"}, Vec2(619, 395), 0, -1},
        {"file", {"lifted", "parcel", "tag", "filed"}, Vec2(620, 300), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        new_controller();
        open_view(c.view, c.flags);
        Gesture* g = layer();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(left(c.at, true));
        EXPECT_TRUE(g->held);
        EXPECT_EQ(g->pressed_at, c.at);
        EXPECT_EQ(rain().held_from, c.at);
        EXPECT_EQ(rain().drag_position, c.at);
        EXPECT_EQ(g->item, c.item);
        EXPECT_EQ(rain().held_piece, c.held_piece);
        EXPECT_TRUE(left(c.at + Vec2(0, 30), false));
        EXPECT_FALSE(g->held);
        EXPECT_EQ(g->item, -1);
        EXPECT_FALSE(rain().dragging);
        EXPECT_EQ(rain().held_piece, -1);
        EXPECT_FALSE(left(c.at, false)) << "a release with no press of its own is left";
    }
}

TEST_F(GestureLayer, ADragCountsPastEightUnitsForThePickedRecordOnly)
{
    open_view("file", {"lifted", "parcel", "tag", "filed"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(move(RECORD, false)) << "motion without a press is left";
    left(RECORD, true);
    EXPECT_TRUE(move(RECORD + Vec2(8, 0)));
    EXPECT_EQ(rain().drag_position, RECORD + Vec2(8, 0));
    EXPECT_FALSE(rain().dragging) << "8 units is not yet a drag";
    EXPECT_TRUE(move(RECORD + Vec2(6, 6)));
    EXPECT_TRUE(rain().dragging) << "8.5 units";
    EXPECT_TRUE(move(RECORD + Vec2(2, 0)));
    EXPECT_FALSE(rain().dragging) << "measured from the press, back within reach";
    left(RECORD + Vec2(2, 0), false);

    // Nothing picked: the motion is taken while held, but nothing is dragged.
    left(Vec2(200, 200), true);
    EXPECT_TRUE(move(Vec2(300, 300)));
    EXPECT_FALSE(rain().dragging);
    EXPECT_EQ(rain().drag_position, Vec2(200, 200));
    left(Vec2(300, 300), false);

    // The box moves nothing with the pointer.
    new_controller();
    open_view("box", {"lifted", "parcel"});
    left(BOX_FACE, true);
    EXPECT_TRUE(move(BOX_FACE + Vec2(20, 0)));
    EXPECT_FALSE(rain().dragging);
    EXPECT_EQ(rain().drag_position, BOX_FACE);
    left(BOX_FACE + Vec2(20, 0), false);
}

TEST_F(GestureLayer, APressOnAButtonAboveNeverReachesIt)
{
    open_view("box", {"lifted", "parcel"});
    Gesture* g = layer();
    ActionButton* next = button("下一面");
    ASSERT_NE(next, nullptr);
    Vec2 on_button = next->rect().center();
    left(on_button, true);
    EXPECT_FALSE(g->held);
    // Dragged off onto the box and released there: the release is the button's.
    move(BOX_FACE);
    left(BOX_FACE, false);
    EXPECT_FALSE(g->held);
    EXPECT_TRUE(model().knock.empty());
    EXPECT_FALSE(rain().busy) << "released off the button, it did not turn either";
}

TEST_F(GestureLayer, TouchArrivesAsTheLeftButton)
{
    open_view("box", {"lifted", "parcel"});
    Gesture* g = layer();
    finger(InputKind::ScreenTouch, BOX_FACE, true);
    EXPECT_TRUE(g->held);
    EXPECT_EQ(g->pressed_at, BOX_FACE);
    finger(InputKind::ScreenTouch, BOX_FACE, false);
    EXPECT_FALSE(g->held);
    EXPECT_EQ(model().knock, std::vector<int>{0}) << "a finger's tap knocks";
}

TEST_F(GestureLayer, AFreedControllerLeavesTheLayerInert)
{
    open_view("box", {"lifted", "parcel"});
    Gesture* g = layer();
    ASSERT_NE(g, nullptr);
    host->rain.reset();
    EXPECT_FALSE(left(BOX_FACE, true));
    EXPECT_FALSE(g->held);
}

} // namespace
} // namespace qm
