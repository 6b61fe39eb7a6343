// FramePacer: the deadline arithmetic and the sleep.
#include "engine/app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace qm {

void FramePacer::configure(bool vsync, bool swap_waits, double refresh_hz, int fps_cap)
{
    double hz = refresh_hz > 0 ? refresh_hz : DEFAULT_REFRESH_HZ;
    refresh_s_ = 1.0 / hz;
    double period = 0.0;
    if (vsync && !swap_waits)
        period = 1.0 / hz;
    if (fps_cap > 0)
        period = std::max(period, 1.0 / fps_cap);
    period_s_ = period;
    has_deadline_ = false;
}

double FramePacer::idle_period_s() const { return std::max(period_s_, refresh_s_); }

FramePacer::Clock::time_point FramePacer::next_deadline(Clock::time_point now, bool presented)
{
    double seconds = presented ? period_s_ : idle_period_s();
    if (seconds <= 0) {
        has_deadline_ = false; // a swap that waits keeps the rhythm; start afresh after it
        return now;
    }
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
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

void FramePacer::wait(bool presented)
{
    Clock::time_point now = Clock::now();
    Clock::time_point deadline = next_deadline(now, presented);
    if (deadline > now)
        std::this_thread::sleep_until(deadline);
}

} // namespace qm
