// FramePacer: waits out each frame on a monotonic deadline when the swap does not (no swap
// control, as under Xvfb, or headless), and holds a frame-rate cap. A frame that showed
// nothing new (the picture had not changed, so nothing was swapped) always waits out at
// least one refresh period, whatever the vsync and cap, so a still screen never spins.
// Pure timing logic over a clock it is given, so tests can step it.
#pragma once

#include <chrono>

namespace qm {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double DEFAULT_REFRESH_HZ = 60.0;

    // `refresh_hz` <= 0 means unknown (60 Hz assumed). `swap_waits`: the buffer swap
    // already blocks until the refresh. `fps_cap` <= 0: no cap.
    void configure(bool vsync, bool swap_waits, double refresh_hz, int fps_cap);

    // The seconds a frame should last at least (0 = run free).
    double period_s() const { return period_s_; }
    // The seconds a frame that presented nothing lasts at least: the period, and never less
    // than one refresh.
    double idle_period_s() const;
    // The deadline the frame that ends at `now` should wait for; the deadline moves on by
    // one period per frame and resynchronises after a long stall instead of racing.
    // `presented`: the frame was swapped onto the window (else the idle period applies).
    Clock::time_point next_deadline(Clock::time_point now, bool presented = true);
    // Sleeps until next_deadline(Clock::now(), presented).
    void wait(bool presented = true);

private:
    double period_s_ = 0.0;
    double refresh_s_ = 1.0 / DEFAULT_REFRESH_HZ;
    bool has_deadline_ = false;
    Clock::time_point deadline_{};
};

} // namespace qm
