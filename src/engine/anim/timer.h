// Timer: a one-shot countdown in game time that emits `timeout` once. It is bound to the
// object that made it and dies with it. A timer first counts down the frame after it was
// made, so a zero-second timer fires next frame.
#pragma once

#include "engine/core/frame_stepper.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace qm {

class Timer : public Object, public FrameStepper {
public:
    explicit Timer(double seconds) : time_left_(seconds) {}

    Signal<> timeout;
    double time_left() const { return time_left_; }
    bool has_fired() const { return fired_; }
    // Stops it without firing.
    void stop() { killed = true; }

    bool step(double dt) override;

private:
    double time_left_;
    bool fired_ = false;
};

} // namespace qm
