// Clock: game time. It runs from the wall clock (the App feeds it the real elapsed seconds)
// or advances by a fixed step per frame whatever the real time (tests, deterministic walks).
// Paused, it yields 0 per frame. Every game timer, tween and millisecond tick reads it.
#pragma once

#include <cstdint>

namespace qm {

class Clock {
public:
    enum class Mode { WallClock, FixedStep };

    Clock() = default;
    // A fixed-step clock (step in seconds).
    static Clock fixed(double step_s);

    void use_wall_clock() { mode_ = Mode::WallClock; }
    void use_fixed_step(double step_s);
    Mode mode() const { return mode_; }
    double fixed_step() const { return fixed_step_s_; }

    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }
    // Scales wall-clock frames (not fixed steps); negative values count as 0.
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    double time_scale() const { return time_scale_; }
    // A wall-clock frame longer than this counts as this long (a stall must not fast-forward
    // every timer at once).
    void set_max_frame(double seconds) { max_frame_s_ = seconds; }

    // Advances one frame; `real_elapsed_s` is ignored in fixed-step mode. Returns the
    // frame's game seconds (0 while paused).
    double advance(double real_elapsed_s = 0.0);
    // The last frame's game seconds.
    double delta() const { return delta_s_; }
    // Game seconds since start.
    double time() const { return time_s_; }
    // Milliseconds of game time since start, rounded down.
    std::int64_t ticks_msec() const;
    std::uint64_t frames() const { return frames_; }

private:
    Mode mode_ = Mode::WallClock;
    double fixed_step_s_ = 1.0 / 60.0;
    double time_scale_ = 1.0;
    double max_frame_s_ = 0.25;
    bool paused_ = false;
    double delta_s_ = 0.0;
    double time_s_ = 0.0;
    std::uint64_t frames_ = 0;
};

} // namespace qm
