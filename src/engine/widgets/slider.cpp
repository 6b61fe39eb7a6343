// Slider values, pointer and key input, and the track and grabber.
#include "engine/widgets/slider.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
// Turns pointer, wheel and key input into one number, and draws that number as a track, a filled
// part and a round grabber. Values are stored only through `snapped`, so `value_` is finite and in
// range whichever path set it. Input goes on through `set_value`, which emits; changes to range or
// step re-snap silently. `set_from_x` and `draw` share the same inset of one grabber radius at
// each end, so they must change together or the grabber leaves the pointer.
constexpr float GRABBER_RADIUS = 8.0f;
constexpr float TRACK_HEIGHT = 4.0f;
} // namespace

Slider::Slider()
{
    set_focus_mode(FocusMode::All);
    set_mouse_filter(MouseFilter::Stop);
}

void Slider::set_range(double min, double max)
{
    min_ = min;
    max_ = std::max(min, max);
    set_value_no_signal(value_);
}

void Slider::set_step(double step)
{
    step_ = step;
    set_value_no_signal(value_);
}

double Slider::snapped(double v) const
{
    // NaN would pass through the clamp and never equal itself, so `set_value` would emit on each
    // call; infinities also fall back to min.
    if (!std::isfinite(v))
        v = min_;
    v = std::clamp(v, min_, max_);
    if (step_ > 0) {
        // With range 0..10 and step 4, 9 becomes 8, while 10 rounds up to 12 and the second clamp
        // brings it back to 10: max can be held even off the step grid.
        v = min_ + std::round((v - min_) / step_) * step_;
        v = std::clamp(v, min_, max_);
    }
    return v;
}

void Slider::set_value(double v)
{
    double s = snapped(v);
    if (s == value_)
        return;
    // Stored before the signal, so a listener that reads `value()` sees the new one.
    value_ = s;
    value_changed.emit(value_);
}

void Slider::set_value_no_signal(double v) { value_ = snapped(v); }

double Slider::ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

void Slider::set_from_x(float x)
{
    // The floor of 1 keeps the division valid on a very narrow slider. At width 216, 200 units are
    // usable: x = 58 gives 0.25.
    float usable = std::max(1.0f, size().x - 2 * GRABBER_RADIUS);
    double r = std::clamp((x - GRABBER_RADIUS) / usable, 0.0f, 1.0f);
    set_value(min_ + r * (max_ - min_));
}

bool Slider::gui_input(const InputEvent& event, Vec2 local)
{
    // A locked slider still consumes mouse events but lets keys pass on.
    if (!editable_)
        return event.is_mouse();
    double by = step_ > 0 ? step_ : (max_ - min_) / 100.0;
    if (event.kind == InputKind::MouseButton) {
        switch (event.button) {
        case MouseButton::Left:
            dragging_ = event.pressed;
            if (event.pressed)
                set_from_x(local.x);
            return true;
        // Consumed even at the end of the range, where the value stays put.
        case MouseButton::WheelUp: set_value(value_ + by); return true;
        case MouseButton::WheelDown: set_value(value_ - by); return true;
        default: return false;
        }
    }
    if (event.kind == InputKind::MouseMotion && dragging_) {
        set_from_x(local.x);
        return true;
    }
    if (event.kind == InputKind::Key && event.pressed) {
        if (event.key == Key::Left) {
            set_value(value_ - by);
            return true;
        }
        if (event.key == Key::Right) {
            set_value(value_ + by);
            return true;
        }
    }
    return false;
}

void Slider::draw(Canvas& canvas)
{
    float cy = size().y * 0.5f;
    Rect2 track(GRABBER_RADIUS, cy - TRACK_HEIGHT * 0.5f, std::max(0.0f, size().x - 2 * GRABBER_RADIUS), TRACK_HEIGHT);
    StyleBox track_style = theme_style("slider", "Slider").value_or(StyleBox::flat(Color(1, 1, 1, 0.25f), 2));
    track_style.draw(canvas, track);
    float gx = track.x() + track.w() * static_cast<float>(ratio());
    StyleBox fill = theme_style("grabber_area", "Slider").value_or(StyleBox::flat(Color(1, 1, 1, 0.6f), 2));
    fill.draw(canvas, Rect2(track.x(), track.y(), gx - track.x(), track.h()));
    canvas.draw_circle(Vec2(gx, cy), GRABBER_RADIUS, theme_color("grabber_color", "Slider", colors::WHITE));
}

} // namespace qm
