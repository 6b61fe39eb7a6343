// Slider: a horizontal range control. Its value lies in [min, max] on whole steps from min;
// a press or drag sets it from the pointer, the wheel and the Left/Right keys move it by one
// step, and every change emits `value_changed`. Theme type "Slider": style boxes "slider"
// (the track) and "grabber_area" (the filled part), colour "grabber_color".
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

namespace qm {

class Slider : public Control {
public:
    Slider();

    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double step() const { return step_; }
    double value() const { return value_; }
    // max below min is taken as min; a step of 0 or less means any value.
    void set_range(double min, double max);
    void set_step(double step);
    // Clamps and snaps; emits `value_changed` when the value changes.
    void set_value(double v);
    // The same without the signal (initial values).
    void set_value_no_signal(double v);
    bool is_editable() const { return editable_; }
    void set_editable(bool e) { editable_ = e; }
    // 0 at min, 1 at max.
    double ratio() const;

    Signal<double> value_changed;

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void draw(Canvas& canvas) override;

private:
    double snapped(double v) const;
    void set_from_x(float x);

    double min_ = 0.0, max_ = 100.0, step_ = 1.0, value_ = 0.0;
    bool editable_ = true;
    bool dragging_ = false;
};

} // namespace qm
