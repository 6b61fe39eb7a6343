// Game time per frame.
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>

namespace qm {

Clock Clock::fixed(double step_s)
{
    Clock c;
    c.use_fixed_step(step_s);
    return c;
}

void Clock::use_fixed_step(double step_s)
{
    mode_ = Mode::FixedStep;
    fixed_step_s_ = std::max(0.0, step_s);
}

double Clock::advance(double real_elapsed_s)
{
    ++frames_;
    double dt = 0.0;
    if (!paused_) {
        if (mode_ == Mode::FixedStep) {
            dt = fixed_step_s_;
        } else {
            double real = std::isfinite(real_elapsed_s) ? std::max(0.0, real_elapsed_s) : 0.0;
            dt = std::min(real, max_frame_s_) * time_scale_;
        }
    }
    delta_s_ = dt;
    time_s_ += dt;
    return dt;
}

std::int64_t Clock::ticks_msec() const
{
    // A hair of tolerance so that 0.1 s stepped ten times reads 1000 ms, not 999.
    return static_cast<std::int64_t>(std::floor(time_s_ * 1000.0 + 1e-6));
}

} // namespace qm
