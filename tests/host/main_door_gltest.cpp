// The action door: which transition each change plays, dropped and suspended actions,
// and await_idle waiting on both locks.
#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "engine/core/task.h"
#include "ui/carry.h"

namespace qm {
namespace {

using testing_support::HostFixture;

// Adds nothing to the fixture. Each test calls open() itself because the display decides whether a
// transition can play, and one test needs to run without it.
class DoorTest : public HostFixture {};

// One change of page or location as the door sees it: the state before the action, the state the
// action leaves, and the transition expected from comparing them.
struct DoorCase {
    const char* name;
    bool chapter;
    const char* before_page;
    const char* after_page;
    const char* after_location; // "" keeps it
    bool back_step;
    int kind;       // -2: no transition
    double seconds; // how long the layer stays busy
};

TEST_F(DoorTest, TransitionKindTable)
{
    open();
    // Without a display the door plays no transition at all, so the table would fail for a reason
    // that has nothing to do with its rows.
    ASSERT_TRUE(host->has_display());
    const DoorCase cases[] = {
        {"shell page", false, "title", "settings", "", false, 0, 0.28},
        {"room change", false, "room", "room", "archive", false, 1, 0.28},
        {"label only", false, "room", "room", "", false, -2, 0},
        {"chapter page", true, "rain_room", "rain_parcel", "", false, 2, 0.28},
        {"into the room", true, "rain_parcel", "rain_room", "", false, 4, 0.22},
        {"back step", true, "rain_box", "rain_parcel", "", true, 4, 0.22},
        {"into memory", true, "rain_bell", "rain_memory", "", false, 3, 0.34},
        {"out of memory", true, "rain_memory", "rain_file", "", false, 3, 0.34},
        {"leaving for the title", false, "rain_room", "title", "", false, 0, 0.28},
        {"into the film", true, "title", "rain_intro", "", false, -2, 0},
        {"out of the film", true, "rain_intro", "rain_room", "", false, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous row's transition. While it ran, the door would drop this row's action
        // and `ran` would stay false.
        host->carry->finish();
        // The state before is written directly, not through the door, so that setting it up starts
        // no transition of its own.
        host->page = c.before_page;
        host->location = "counter";
        host->rain_active = c.chapter;
        host->rain = std::make_unique<RainChapter>(*host);
        // Going from rain_box to rain_parcel is a move between chapter pages, which otherwise
        // plays kind 2. This flag is what turns it into kind 4, the one used for entering the
        // room.
        host->rain->back_transition = c.back_step;
        bool ran = false;
        host->dispatch(
            [&] {
                ran = true;
                // Runs inside dispatch(), before it returns. The "label only" row writes the same
                // page and keeps the location "counter", so the door finds no difference and plays
                // nothing.
                host->page = c.after_page;
                if (*c.after_location)
                    host->location = c.after_location;
            },
            Vec2(320, 180));
        EXPECT_TRUE(ran);
        if (c.kind == -2) {
            EXPECT_FALSE(host->carry->busy);
            continue;
        }
        ASSERT_TRUE(host->carry->busy);
        EXPECT_EQ(host->carry->transition_kind, c.kind);
        EXPECT_DOUBLE_EQ(host->carry->duration, c.seconds);
        // The mark is spent by the transition it shaped. If it stayed set, the next forward step
        // would play as a step back.
        EXPECT_FALSE(host->rain->back_transition);
        // The origin is stored as a fraction of the viewport, not in pixels: in a viewport 640
        // wide, x = 320 becomes 0.5.
        EXPECT_NEAR(host->carry->origin.x, 320.0f / host->viewport_size().x, 1e-5);
    }
    host->rain_active = false;
}

TEST_F(DoorTest, ActionDuringTransitionIsDroppedAndWorksAfter)
{
    open();
    host->page = "title";
    host->dispatch([&] { host->page = "settings"; });
    ASSERT_TRUE(host->carry->busy);
    int runs = 0;
    host->dispatch([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // Slightly longer than the 0.28 seconds of a change between shell pages, so the door is free
    // again.
    run_for(0.3);
    EXPECT_FALSE(host->carry->busy);
    host->dispatch([&] { ++runs; });
    // The count is 1, not 2: the action refused during the transition was discarded and does not
    // run late.
    EXPECT_EQ(runs, 1);
}

TEST_F(DoorTest, ReducedMotionPlaysNothing)
{
    open();
    host->preferences->reduced_motion = true;
    host->page = "title";
    host->dispatch([&] { host->page = "settings"; });
    EXPECT_FALSE(host->carry->busy);
    EXPECT_FALSE(host->carry->is_visible());
}

// An object whose action suspends: the door judges the page at the first suspension.
class Waiter : public Object {
public:
    explicit Waiter(Main& h) : host(h) {}
    // Changes the page before its first co_await, so the change is already visible when start()
    // returns to the door. The second change comes after the door has finished judging.
    Task change_then_wait()
    {
        host.page = "settings";
        co_await wait(0.5);
        host.page = "credits";
    }
    // The reverse order: at the first suspension nothing has changed yet, and the page moves half
    // a second later, outside the door's view.
    Task wait_then_change()
    {
        co_await wait(0.5);
        host.page = "credits";
    }
    // Reads both locks right after resuming, in the same frame. Checking them later from the test
    // could miss a lock that was still closed at the moment of waking.
    Task idle_then_mark()
    {
        co_await host.await_idle();
        done_frame = host.tree()->frame();
        carry_busy_then = host.carry->busy;
        chapter_busy_then = host.rain->busy;
    }
    Main& host;
    // Zero means that the task has not resumed yet; the tests rely on this to see that it is still
    // waiting.
    std::uint64_t done_frame = 0;
    // Both start as true, so the checks for false can only pass once the task has really run and
    // stored what it saw.
    bool carry_busy_then = true, chapter_busy_then = true;
};

TEST_F(DoorTest, SuspendingActionIsJudgedAtItsFirstSuspension)
{
    open();
    Waiter waiter(*host);
    host->page = "title";
    host->dispatch([&] { waiter.start(&Waiter::change_then_wait); });
    EXPECT_TRUE(host->carry->busy) << "changed before suspending";
    // Longer than the task's wait of 0.5 seconds, so the second half of the action has run before
    // the page is checked.
    run_for(0.6);
    EXPECT_EQ(host->page, "credits");

    host->carry->finish();
    host->page = "title";
    host->dispatch([&] { waiter.start(&Waiter::wait_then_change); });
    EXPECT_FALSE(host->carry->busy) << "nothing had changed at the suspension";
    run_for(0.6);
    EXPECT_EQ(host->page, "credits");
    // The page did change in the end, but after the suspension, and such a late change starts no
    // transition.
    EXPECT_FALSE(host->carry->busy);
}

TEST_F(DoorTest, AwaitIdleWaitsForBothLocksInTheSameFrame)
{
    open();
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain_active = true;
    // Set by hand, so the test decides when the chapter's lock opens, independently of the
    // transition's own timing.
    host->rain->busy = true;
    host->page = "rain_room";
    host->dispatch([&] { host->page = "rain_box"; });
    ASSERT_TRUE(host->carry->busy);
    Waiter waiter(*host);
    waiter.start(&Waiter::idle_then_mark);
    run_for(0.4); // the transition ends; the chapter is still busy
    EXPECT_EQ(waiter.done_frame, 0u);
    // The chapter finishes, and a new transition starts in that same frame.
    host->rain->busy = false;
    // No frame passes between freeing the chapter and this dispatch. A wait that checked the two
    // locks one after the other, without looking at the first again, would wake here with a
    // transition running.
    host->dispatch([&] { host->page = "rain_shelf"; });
    step(3);
    EXPECT_EQ(waiter.done_frame, 0u) << "a transition was running";
    run_for(0.4);
    EXPECT_NE(waiter.done_frame, 0u);
    EXPECT_FALSE(waiter.carry_busy_then);
    EXPECT_FALSE(waiter.chapter_busy_then);
    host->rain_active = false;
}

TEST_F(DoorTest, HeadlessRunsEveryActionWithoutTransition)
{
    open({"--ui-qa"}, true);
    EXPECT_FALSE(host->has_display());
    host->page = "title";
    bool ran = false;
    // The door still runs the action at once and applies its change; only the transition is left
    // out.
    host->dispatch([&] {
        ran = true;
        host->page = "settings";
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(host->carry->busy);
}

} // namespace
} // namespace qm
