// FramePacer: the deadline arithmetic and the sleep.
#include "engine/app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace qm {

void FramePacer::configure(bool vsync, bool swap_waits, double refresh_hz, int fps_cap)
{
    double hz = refresh_hz > 0 ? refresh_hz : DEFAULT_REFRESH_HZ;
    double period = 0.0;
    if (vsync && !swap_waits)
        period = 1.0 / hz;
    if (fps_cap > 0)
        period = std::max(period, 1.0 / fps_cap);
    period_s_ = period;
    has_deadline_ = false;
}

FramePacer::Clock::time_point FramePacer::next_deadline(Clock::time_point now)
{
    if (period_s_ <= 0)
        return now;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_s_));
    if (!has_deadline_) {
        deadline_ = now + period;
        has_deadline_ = true;
        return deadline_;
    }
    deadline_ += period;
    if (deadline_ < now)
        deadline_ = now + period; // a stall: start afresh rather than run frames back to back
    else if (deadline_ > now + 2 * period)
        deadline_ = now + period;
    return deadline_;
}

void FramePacer::wait()
{
    if (period_s_ <= 0)
        return;
    std::this_thread::sleep_until(next_deadline(Clock::now()));
}

} // namespace qm
