// The parcel's pull layer on the headless host with a fixed-step clock, driven by real
// pointer (and touch) events: drags short, full and backwards, the press slack, one step per
// pull, the spring-back that lives on the controller, the lock, and what it lets through.
#include "chapter/parcel_manipulation.h"

#include "chapter/rain_chapter.h"
#include "engine/anim/tween.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

// Pushes pointer and touch events into the app and reads what the pull layer leaves on the
// chapter: the pull fraction, the parcel step, the report text and the busy lock. The helpers take
// design coordinates and run a frame after what they push, so a check straight after a helper sees
// the handled event. SetUp leaves the parcel view open at its first step with the lessons
// finished. Tests that run several rows on one host must put the step, the pull and the lock back
// themselves.
class ParcelPull : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(rain().start(true));
        // The pull's own rules: the parcel's lesson would hold back presses outside its step.
        testing_support::finish_lessons(rain());
        // The start gets its frames before the view is changed by hand; the single frame after
        // show() below then lets the parcel view settle before its layer is looked up.
        step(3);
        rain().model.mark("lifted");
        rain().show("parcel");
        step(1);
        // A fatal failure here makes gtest skip the test body, so the tests may use layer()
        // without checking it first.
        ASSERT_NE(layer(), nullptr);
    }
    RainChapter& rain() { return *host->rain; }
    // Searches the overlay afresh on each call because a view change frees the layer. Keep no raw
    // pointer across show(); in a view without the layer this returns null.
    ParcelManipulation* layer()
    {
        return dynamic_cast<ParcelManipulation*>(host->overlay->find_child("ParcelManipulation", true));
    }

    InputEvent pointer(InputKind kind, Vec2 design, bool down)
    {
        // For a button event `down` means pressed or released; for a motion it means that the left
        // button is held meanwhile. The mask follows it in both cases, so a release carries mask
        // 0.
        InputEvent e;
        e.kind = kind;
        e.position = host->overlay->to_viewport(design);
        if (kind == InputKind::MouseButton) {
            e.button = MouseButton::Left;
            e.pressed = down;
        }
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        return e;
    }
    void press(Vec2 at)
    {
        // The pointer is first moved there with no button held, so the press lands where the
        // pointer already is.
        app->push_input(pointer(InputKind::MouseMotion, at, false));
        app->push_input(pointer(InputKind::MouseButton, at, true));
        step(1);
    }
    void move(Vec2 to)
    {
        app->push_input(pointer(InputKind::MouseMotion, to, true));
        step(1);
    }
    void release(Vec2 at)
    {
        app->push_input(pointer(InputKind::MouseButton, at, false));
        step(1);
    }
    void drag(Vec2 from, Vec2 to)
    {
        press(from);
        move(Vec2::lerp(from, to, 0.5f));
        move(to);
        release(to);
    }
    // Lets a step's timed transition end and its commit show the view again.
    void settle() { run_for(1.0); }
};

// The pull is the distance travelled along the step's direction divided by 110, and movement
// against or across it counts as 0. The last two rows close in on the threshold: 244 - 166 = 78
// gives 0.709 and springs back, 244 - 164.5 = 79.5 gives 0.723 and takes the step.
TEST_F(ParcelPull, DragsInTheStepsDirectionTakeTheStepAndShortOnesSpringBack)
{
    struct Row {
        const char* what;
        int parcel_step;
        Vec2 from, to;
        double pull; // while held at `to`
        bool takes;
    };
    const std::vector<Row> rows = {
        {"short, to the right", 0, {642, 357}, {670, 357}, 28.0 / 110, false},
        {"full, to the right", 0, {642, 357}, {746, 357}, 104.0 / 110, true},
        {"backwards, to the left", 0, {700, 357}, {590, 357}, 0.0, false},
        {"across the step's direction", 0, {642, 357}, {642, 480}, 0.0, false},
        {"the ring, down", 1, {610, 343}, {610, 450}, 107.0 / 110, true},
        {"the ring, up", 1, {610, 343}, {610, 250}, 0.0, false},
        {"the paper, up", 2, {500, 244}, {500, 136}, 108.0 / 110, true},
        {"the paper, just short", 2, {500, 244}, {500, 166}, 78.0 / 110, false},
        {"the paper, just enough", 2, {500, 244}, {500, 164.5f}, 79.5 / 110, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        rain().model.flags["parcel"] = false; // shut again after the row that opened it
        rain().model.parcel_step = row.parcel_step;
        rain().show("parcel");
        step(1);
        ASSERT_NE(layer(), nullptr);
        press(row.from);
        ASSERT_TRUE(layer()->held);
        // One move without a release, so that the pull can be read while the press still holds it;
        // drag() would already have let go.
        move(row.to);
        EXPECT_NEAR(rain().parcel_pull, row.pull, 1e-4);
        release(row.to);
        EXPECT_FALSE(layer()->held);
        if (row.takes) {
            // Letting go only starts the transition, and the step advances when that commits. The
            // model is therefore read after settle().
            EXPECT_TRUE(rain().busy) << "the step's transition runs";
            settle();
            EXPECT_EQ(rain().model.parcel_step, row.parcel_step + 1);
            EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);
        } else {
            EXPECT_FALSE(rain().busy);
            EXPECT_EQ(rain().report_text, ParcelManipulation::SHORT_PULL);
            run_for(0.3);
            EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);
            EXPECT_EQ(rain().model.parcel_step, row.parcel_step);
        }
    }
}

// The slack includes its own edge: on the left 575 - 16 = 559 is taken and 558 is not, on the
// right 718 + 16 = 734 is taken and 735 is not. The lower edge at 400 is tried the same way.
TEST_F(ParcelPull, APressCountsWithinSixteenUnitsOfTheStepsRegion)
{
    // Step 0 pulls from (575, 315, 143, 85).
    EXPECT_EQ(layer()->target(), Rect2(575, 315, 143, 85));
    struct Row {
        Vec2 at;
        bool held;
    };
    const std::vector<Row> rows = {
        {{575 - 17, 350}, false},      {{575 - 16, 350}, true},  {{575 + 143 + 17, 350}, false},
        {{575 + 143 + 16, 350}, true}, {{640, 315 - 17}, false}, {{640, 400 + 16}, true},
        {{640, 400 + 17}, false},      {{640, 357}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x << "," << row.at.y);
        // A marker value that no press would set: it turns to 0 if the layer takes the press and
        // stays 0.4 if it does not.
        rain().parcel_pull = 0.4;
        press(row.at);
        EXPECT_EQ(layer()->held, row.held);
        EXPECT_DOUBLE_EQ(rain().parcel_pull, row.held ? 0.0 : 0.4) << "a taken press starts the pull at 0";
        release(row.at);
        run_for(0.3); // a taken press's spring-back is over
    }
    // Each step has its own region.
    rain().model.parcel_step = 1;
    // The region follows the model's step directly; the view is not shown again in between.
    EXPECT_EQ(layer()->target(), Rect2(565, 290, 93, 122));
    rain().model.parcel_step = 2;
    EXPECT_EQ(layer()->target(), Rect2(270, 224, 685, 72));
}

TEST_F(ParcelPull, APullTakesOneStepHoweverFarItGoes)
{
    // 558 units are about five full pulls, yet the step may go up by one only.
    drag(Vec2(642, 357), Vec2(1200, 357));
    settle();
    EXPECT_EQ(rain().model.parcel_step, 1);
    EXPECT_EQ(rain().report_text, "绳头抽出来了，圈还套在纸上");
    // The commit's log of the step, once: a pull is no button press.
    int logged = 0;
    for (const RainState::Event& e : rain().model.event_log)
        logged += e.text == "拉出绳头";
    EXPECT_EQ(logged, 1);
}

TEST_F(ParcelPull, TheSpringBackLivesOnTheController)
{
    drag(Vec2(642, 357), Vec2(697, 357)); // half a pull
    // 55 of 110 units is half a pull, below the threshold. Releasing runs one frame, in which the
    // return has already moved a little, hence the wide tolerance.
    EXPECT_NEAR(rain().parcel_pull, 0.5, 0.03) << "it has only begun to return";
    Handle<Tween> tween = layer()->return_tween;
    ASSERT_TRUE(tween);
    run_for(0.1);
    EXPECT_GT(rain().parcel_pull, 0.05);
    // Neither still at the start nor already finished after 0.1 s, so the value really glides; by
    // 0.25 s it must be exactly 0.
    EXPECT_LT(rain().parcel_pull, 0.45);
    run_for(0.15);
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);

    // A new press stops it at once.
    drag(Vec2(642, 357), Vec2(697, 357));
    tween = layer()->return_tween;
    press(Vec2(642, 357));
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);
    EXPECT_FALSE(layer()->return_tween);
    run_for(0.1);
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0) << "the old tween no longer writes";
    release(Vec2(642, 357));

    // A view change frees the layer; the tween, the controller's, still ends at 0.
    drag(Vec2(642, 357), Vec2(697, 357));
    rain().show("room");
    step(1);
    EXPECT_EQ(layer(), nullptr);
    run_for(0.3);
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);

    // A new game frees it unrun with the controller it belongs to.
    rain().show("parcel");
    step(1);
    drag(Vec2(642, 357), Vec2(697, 357));
    tween = layer()->return_tween;
    ASSERT_TRUE(tween);
    // The new controller is built before the assignment destroys the old one. The handle copied
    // above outlives both and tells whether the old tween is gone; an empty handle and a stopped
    // tween both pass.
    host->rain = std::make_unique<RainChapter>(*host);
    step(1);
    EXPECT_FALSE(tween && tween->is_running());
}

TEST_F(ParcelPull, NothingIsTakenWhileTheChapterIsBusy)
{
    rain().busy = true;
    press(Vec2(642, 357));
    EXPECT_FALSE(layer()->held);
    // These 104 units would be a full pull had the press been taken. A refused press must leave
    // the move and the release after it without effect as well.
    move(Vec2(746, 357));
    release(Vec2(746, 357));
    EXPECT_DOUBLE_EQ(rain().parcel_pull, 0.0);
    rain().busy = false;
    EXPECT_EQ(rain().model.parcel_step, 0);
}

TEST_F(ParcelPull, ItTellsThePointerWhatItDoesAndCoversTheCanvas)
{
    ParcelManipulation* l = layer();
    EXPECT_EQ(l->meta_as<std::string>("cursor_kind"), "grab");
    EXPECT_EQ(l->meta_as<std::string>("cursor_caption"), "拉动绳结或纸边");
    EXPECT_EQ(l->rect(), Rect2(0, 0, 1280, 720));
    EXPECT_EQ(l->mouse_filter(), MouseFilter::Pass);
}

TEST_F(ParcelPull, ATouchDragPullsAsTheEmulatedLeftButton)
{
    auto touch = [&](InputKind kind, Vec2 design, bool down) {
        InputEvent e;
        e.kind = kind;
        e.position = host->overlay->to_viewport(design);
        e.pressed = down;
        e.finger = 0;
        app->push_input(e);
        step(1);
    };
    touch(InputKind::ScreenTouch, Vec2(642, 357), true);
    EXPECT_TRUE(layer()->held);
    touch(InputKind::ScreenDrag, Vec2(700, 357), true);
    touch(InputKind::ScreenDrag, Vec2(760, 357), true);
    // 118 of 110 units were dragged, so this holds whether or not the pull is capped at 1.
    EXPECT_GT(rain().parcel_pull, 0.9);
    touch(InputKind::ScreenTouch, Vec2(760, 357), false);
    settle();
    EXPECT_EQ(rain().model.parcel_step, 1);
}

// Records the events that reach it (the layer's parent in the next test).
class Recorder : public Control {
public:
    Recorder()
    {
        set_size({1280, 720});
        set_mouse_filter(MouseFilter::Stop);
    }
    // Only presses are counted, since a release adds 0. Returning true ends the event here.
    bool gui_input(const InputEvent& event, Vec2) override
    {
        if (event.kind == InputKind::MouseButton)
            presses += event.pressed;
        return true;
    }
    int presses = 0;
};

TEST_F(ParcelPull, EventsItDoesNotTakeGoOnToItsParent)
{
    rain().show("room"); // the view's own layer gone
    step(1);
    Recorder* parent = host->overlay->add<Recorder>();
    auto pull = std::make_unique<ParcelManipulation>();
    // The parcel view normally supplies this layer; one built by hand has to be given its chapter
    // before it gets events.
    pull->chapter = host->rain->handle<RainChapter>();
    rain().model.parcel_step = 0;
    ParcelManipulation* own = parent->add_child(std::move(pull));
    press(Vec2(200, 600)); // far from the cord
    EXPECT_FALSE(own->held);
    EXPECT_EQ(parent->presses, 1);
    release(Vec2(200, 600));
    press(Vec2(642, 357)); // on it
    EXPECT_TRUE(own->held);
    EXPECT_EQ(parent->presses, 1) << "a taken press stays with the layer";
    release(Vec2(642, 357));
    rain().busy = true;
    press(Vec2(642, 357));
    EXPECT_EQ(parent->presses, 2) << "while busy it takes nothing";
    rain().busy = false;
}

} // namespace
} // namespace qm
