// Tasks on the frame loop: start, waits, signals, sub-tasks, cancellation and the Free step.
#include "engine/core/scheduler.h"

#include "engine/core/object.h"
#include "engine/core/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qm {
namespace {

// Runs one frame's scheduler steps with a fixed step.
void frame(Scheduler& s, double dt = 0.1)
{
    s.step_timers(dt);
    s.step_tweens(dt);
    s.resume_tasks();
    s.run_idle();
    s.run_frees();
    s.end_frame();
}

// Counts its own destruction so a test can see when a frame was destroyed.
struct Tracker {
    std::vector<std::string>* log;
    std::string name;
    ~Tracker() { log->push_back(name + " destroyed"); }
};

struct Walker : Object {
    std::vector<std::string> log;
    // Where a task's frame reports its destruction (a test whose walker dies first points it
    // at a log that outlives the walker).
    std::vector<std::string>* frames_log = &log;
    Signal<int, std::string> answered;
    Signal<> ping;

    Task steps()
    {
        log.push_back("start");
        co_await next_frame();
        log.push_back("frame");
        co_await wait(0.25);
        log.push_back("waited");
        co_await idle();
        log.push_back("idle");
    }
    Task ask()
    {
        auto [n, text] = co_await answered;
        log.push_back(text + std::to_string(n));
    }
    Task guarded(std::string name)
    {
        Tracker t{frames_log, name};
        co_await ping;
        log.push_back(name + " resumed");
    }
    Task parent_task()
    {
        child = start(&Walker::guarded, std::string("child"));
        bool finished = co_await child;
        log.push_back(finished ? "child finished" : "child cancelled");
    }
    TaskHandle child;
};

TEST(Scheduler, TaskRunsToFirstSuspensionThenByFrameSteps)
{
    Scheduler s;
    Walker w;
    w.start(&Walker::steps);
    EXPECT_EQ(w.log, std::vector<std::string>{"start"});
    // The start belongs to frame 1, so next_frame resumes in frame 2; the 0.25 s wait made
    // there counts from frame 3 and is met in frame 5.
    std::vector<std::vector<std::string>> expected_after = {
        {"start"},
        {"start", "frame"},
        {"start", "frame"},
        {"start", "frame"},
        {"start", "frame", "waited", "idle"}, // 0.1 × 3 ≥ 0.25; idle runs in the same frame
    };
    for (std::size_t i = 0; i < expected_after.size(); ++i) {
        frame(s);
        EXPECT_EQ(w.log, expected_after[i]) << "after frame " << i + 1;
    }
}

TEST(Scheduler, AwaitingASignalReturnsItsArguments)
{
    Scheduler s;
    Walker w;
    w.start(&Walker::ask);
    w.answered.emit(3, "door ");
    EXPECT_TRUE(w.log.empty());  // resumed at the resumed-tasks step, not inside the emit
    w.answered.emit(4, "late "); // a task wakes once
    frame(s);
    EXPECT_EQ(w.log, std::vector<std::string>{"door 3"});
}

TEST(Scheduler, TaskOfAFreedOwnerIsCancelledAndDestroyedInTheFreeStep)
{
    Scheduler s;
    std::vector<std::string> log;
    auto w = std::make_unique<Walker>();
    w->frames_log = &log;
    TaskHandle t = w->start(&Walker::guarded, std::string("task"));
    Walker other;
    // The owner dies; its task must not resume even when its signal fires meanwhile.
    Signal<>& ping = w->ping;
    (void)ping;
    w.reset();
    EXPECT_EQ(s.task_count(), 1u); // still there until the Free step
    s.step_timers(0.1);
    s.step_tweens(0.1);
    s.resume_tasks();
    s.run_idle();
    EXPECT_EQ(s.task_count(), 1u);
    s.run_frees();
    EXPECT_EQ(s.task_count(), 0u);
    EXPECT_FALSE(t.is_running());
    EXPECT_FALSE(t.is_finished());
    EXPECT_EQ(log, std::vector<std::string>{"task destroyed"}) << "destroyed in the Free step, never resumed";
}

TEST(Scheduler, ChildTasksAreCancelledWithTheirParent)
{
    Scheduler s;
    Walker w;
    TaskHandle parent = w.start(&Walker::parent_task);
    ASSERT_TRUE(w.child.is_running());
    parent.cancel();
    EXPECT_FALSE(w.child.is_running());
    w.ping.emit();
    frame(s);
    // Neither resumed; both frames destroyed in the Free step.
    EXPECT_EQ(w.log, std::vector<std::string>{"child destroyed"});
    EXPECT_EQ(s.task_count(), 0u);
}

TEST(Scheduler, AwaitingASubTaskTellsFinishedFromCancelled)
{
    struct Case {
        const char* name;
        bool cancel_child;
        std::vector<std::string> log;
    };
    std::vector<Case> cases = {
        {"finished", false, {"child resumed", "child destroyed", "child finished"}},
        {"cancelled", true, {"child cancelled", "child destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler s;
        Walker w;
        w.start(&Walker::parent_task);
        if (c.cancel_child)
            w.child.cancel();
        else
            w.ping.emit();
        frame(s);
        frame(s);
        EXPECT_EQ(w.log, c.log);
    }
}

TEST(Scheduler, CancelAllEndsEveryTaskAtTheNextFreeStep)
{
    Scheduler s;
    Walker a, b;
    a.start(&Walker::guarded, std::string("a"));
    b.start(&Walker::parent_task);
    s.cancel_all();
    a.ping.emit();
    b.ping.emit();
    frame(s);
    EXPECT_EQ(a.log, std::vector<std::string>{"a destroyed"});
    EXPECT_EQ(b.log, std::vector<std::string>{"child destroyed"});
    EXPECT_EQ(s.task_count(), 0u);
}

TEST(Scheduler, CancelledFrameIsDestroyedInFreeStepNotInsideTheCaller)
{
    Scheduler s;
    Walker w;
    TaskHandle t = w.start(&Walker::guarded, std::string("g"));
    t.cancel();
    EXPECT_TRUE(w.log.empty()); // the cancel did not destroy the frame
    s.run_frees();
    EXPECT_EQ(w.log, std::vector<std::string>{"g destroyed"});
}

TEST(Scheduler, ZeroSecondWaitResumesNextFrame)
{
    struct Z : Object {
        int resumed = 0;
        Task run()
        {
            co_await wait(0.0);
            ++resumed;
        }
    };
    Scheduler s;
    Z z;
    z.start(&Z::run);
    frame(s, 0.0); // the frame it was made in
    EXPECT_EQ(z.resumed, 0);
    frame(s, 0.0);
    EXPECT_EQ(z.resumed, 1);
}

TEST(Scheduler, DeferredCallsBoundToAnObjectAreDroppedWhenItDies)
{
    Scheduler s;
    std::vector<std::string> log;
    auto w = std::make_unique<Walker>();
    w->call_deferred([&] { log.push_back("bound"); });
    s.idle_queue().call_deferred([&] {
        log.push_back("plain");
        s.idle_queue().call_deferred([&] { log.push_back("queued while running"); });
    });
    w.reset();
    frame(s);
    EXPECT_EQ(log, (std::vector<std::string>{"plain", "queued while running"}));
}

TEST(Scheduler, TasksWakingEachOtherForeverDoNotHangTheFrame)
{
    struct PingPong : Object {
        Signal<> ping, pong;
        long rounds = 0;
        Task a()
        {
            for (;;) {
                pong.emit();
                co_await ping;
                ++rounds;
            }
        }
        Task b()
        {
            for (;;) {
                co_await pong;
                ping.emit();
            }
        }
    };
    Scheduler s;
    PingPong p;
    p.start(&PingPong::b);
    p.start(&PingPong::a);
    frame(s); // returns
    long first = p.rounds;
    EXPECT_GT(first, 0);
    frame(s);
    EXPECT_GT(p.rounds, first); // and carries on next frame
}

TEST(Scheduler, CurrentIsNeverADeadScheduler)
{
    Scheduler* before = Scheduler::current();
    auto a = std::make_unique<Scheduler>();
    auto b = std::make_unique<Scheduler>();
    EXPECT_EQ(Scheduler::current(), b.get());
    a->make_current();
    a.reset(); // the current one dies: the survivor takes over
    EXPECT_EQ(Scheduler::current(), b.get());
    b.reset();
    EXPECT_EQ(Scheduler::current(), before);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// A task cancelled while it runs goes on only to its next wait, even when that wait is on a
// sub-task that has already ended (which would otherwise not suspend at all).
struct SelfCancelling : Object {
    std::vector<std::string> log;
    TaskId me = 0;
    ~SelfCancelling() override { end_life(); }
    Task quick() { co_return; }
    Task steps(bool cancel_first)
    {
        me = Scheduler::current()->running_task();
        if (cancel_first)
            Scheduler::current()->cancel(me);
        log.push_back("before");
        co_await start(&SelfCancelling::quick);
        log.push_back("after");
    }
};

TEST(Scheduler, ACancelledTaskStopsAtAnEndedSubTask)
{
    for (bool cancel_first : {false, true}) {
        Scheduler s;
        SelfCancelling walker;
        walker.start(&SelfCancelling::steps, cancel_first);
        frame(s);
        std::vector<std::string> expected = {"before"};
        if (!cancel_first)
            expected.push_back("after");
        EXPECT_EQ(walker.log, expected);
    }
}

} // namespace
} // namespace qm
