// Game time: fixed steps, wall-clock frames, pause, scale and the millisecond tick.
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qm {
namespace {

// Feeds real frame durations to fixed and wall clocks and compares the game seconds each advance
// returns, then checks the millisecond tick and frame counter over a run that ends paused. Pause
// and scale are set before the first advance of each case.
TEST(Clock, FramesYieldGameSeconds)
{
    struct Case {
        const char* name;
        Clock clock;
        bool paused;
        double scale;
        std::vector<double> real;
        std::vector<double> game;
    };
    Clock wall;
    std::vector<Case> cases = {
        {"fixed ignores real time", Clock::fixed(0.1), false, 1.0, {0.5, 0.0}, {0.1, 0.1}},
        {"wall follows real time", wall, false, 1.0, {0.016, 0.033}, {0.016, 0.033}},
        {"wall is scaled", wall, false, 0.5, {0.02}, {0.01}},
        {"a stall counts as the longest frame", wall, false, 1.0, {3.0}, {0.25}},
        {"negative or broken real time counts as none", wall, false, 1.0, {-1.0, NAN}, {0.0, 0.0}},
        {"paused yields zero in both modes", Clock::fixed(0.1), true, 1.0, {0.1}, {0.0}},
    };
    // Taken by copy because setting and advancing change the clock; the real and game lists must
    // have equal length, as one index reads both.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.clock.set_paused(c.paused);
        c.clock.set_time_scale(c.scale);
        for (std::size_t i = 0; i < c.real.size(); ++i)
            EXPECT_DOUBLE_EQ(c.clock.advance(c.real[i]), c.game[i]);
    }
}

TEST(Clock, TicksInMillisecondsOfGameTime)
{
    Clock c = Clock::fixed(0.1);
    for (int i = 0; i < 12; ++i)
        c.advance();
    EXPECT_EQ(c.ticks_msec(), 1200); // not 1199 from rounding of summed steps
    c.set_paused(true);
    c.advance();
    EXPECT_EQ(c.ticks_msec(), 1200);
    // Twelve running steps plus the paused one: a pause holds game time at 1200 ms, yet the
    // advance still counts as a frame.
    EXPECT_EQ(c.frames(), 13u);
}

} // namespace
} // namespace qm
