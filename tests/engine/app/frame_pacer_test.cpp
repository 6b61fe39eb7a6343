// FramePacer: periods and deadlines on a stepped clock.
#include "engine/app/frame_pacer.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace std::chrono_literals;

TEST(FramePacer, PeriodFollowsVsyncSwapControlAndCap)
{
    struct Case {
        bool vsync, swap_waits;
        double hz;
        int cap;
        double period;
    } cases[] = {
        {true, false, 0, 0, 1.0 / 60},                              // no swap control, refresh unknown: 60 Hz assumed
        {true, false, 75, 0, 1.0 / 75},   {true, true, 60, 0, 0.0}, // the swap waits for us
        {false, false, 60, 0, 0.0},       {false, false, 60, 30, 1.0 / 30},
        {true, false, 60, 120, 1.0 / 60}, // a cap above the refresh changes nothing
        {true, true, 144, 50, 1.0 / 50},
    };
    for (const auto& c : cases) {
        FramePacer p;
        p.configure(c.vsync, c.swap_waits, c.hz, c.cap);
        EXPECT_NEAR(p.period_s(), c.period, 1e-12);
    }
}

TEST(FramePacer, DeadlinesAdvanceByOnePeriodAndResyncAfterAStall)
{
    FramePacer p;
    p.configure(false, false, 0, 50); // 20 ms
    auto t0 = FramePacer::Clock::time_point{} + 1s;
    EXPECT_EQ(p.next_deadline(t0), t0 + 20ms);
    // A short frame: the next deadline keeps the rhythm, not "now + period".
    EXPECT_EQ(p.next_deadline(t0 + 25ms), t0 + 40ms);
    // A long stall: start afresh from now.
    EXPECT_EQ(p.next_deadline(t0 + 500ms), t0 + 520ms);
    FramePacer free;
    free.configure(false, false, 0, 0);
    EXPECT_EQ(free.next_deadline(t0), t0);
}

TEST(FramePacer, AFrameThatPresentedNothingWaitsAtLeastARefresh)
{
    using std::chrono::duration;
    struct Case {
        bool vsync, swap_waits;
        double hz;
        int cap;
        double idle;
    } cases[] = {
        {true, true, 60, 0, 1.0 / 60},  // the swap would have waited; nothing was swapped
        {false, false, 0, 0, 1.0 / 60}, // running free still does not spin on a still screen
        {true, false, 144, 0, 1.0 / 144},
        {false, false, 60, 30, 1.0 / 30},
    };
    auto t0 = FramePacer::Clock::time_point{} + 1s;
    for (const auto& c : cases) {
        FramePacer p;
        p.configure(c.vsync, c.swap_waits, c.hz, c.cap);
        EXPECT_NEAR(p.idle_period_s(), c.idle, 1e-12);
        auto wait = p.next_deadline(t0, false) - t0;
        EXPECT_NEAR(duration<double>(wait).count(), c.idle, 1e-6);
    }
    // Presented frames with a waiting swap still run free.
    FramePacer p;
    p.configure(true, true, 60, 0);
    EXPECT_EQ(p.next_deadline(t0, true), t0);
}

} // namespace
} // namespace qm
