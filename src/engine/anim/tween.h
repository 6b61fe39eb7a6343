// Tween: animates values over game time in steps. Steps run one after another; a step
// added after parallel() runs alongside the one before it (set_parallel(true) makes every
// following step parallel until chain()). A step is a property tween (a float, Vec2 or
// Color, through a pointer or a setter), an interval or a callback. A tween is bound to the
// object that made it, and a pointer step to its target object: when either is freed the
// tween dies without another write. It first advances the frame after it was made and
// emits `finished` once, after its last step.
//
//   Tween& t = create_tween();
//   t.tween_property(*this, &progress_, 1.0f, 0.28).with(Transition::Cubic, Ease::Out);
//   t.tween_callback(*this, [this] { commit(); });
#pragma once

#include "engine/anim/easing.h"
#include "engine/core/frame_stepper.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/geom/color.h"
#include "engine/geom/vec2.h"

#include <functional>
#include <memory>
#include <vector>

namespace qm {

class Tween : public Object, public FrameStepper {
public:
    Tween() = default;

    // ---- steps -------------------------------------------------------------------------
    // Tweens `*value` (a member of `target`) from its value when the step starts to `to`.
    template <class T>
    Tween& tween_property(Object& target, T* value, T to, double duration)
    {
        auto from = std::make_shared<T>();
        return add_step(
            duration, target.life(), [value, from] { *from = *value; },
            [value, from, to](double k) { *value = mix(*from, to, k); });
    }
    // The same from an explicit start value.
    template <class T>
    Tween& tween_property(Object& target, T* value, T from, T to, double duration)
    {
        return add_step(duration, target.life(), nullptr, [value, from, to](double k) { *value = mix(from, to, k); });
    }
    // Calls `setter` with values from `from` to `to` (a setter of the tween's owner).
    template <class T>
    Tween& tween_method(std::function<void(T)> setter, T from, T to, double duration)
    {
        return add_step(duration, nullptr, nullptr,
                        [setter = std::move(setter), from, to](double k) { setter(mix(from, to, k)); });
    }
    // The same, bound to `target`'s life.
    template <class T>
    Tween& tween_method(Object& target, std::function<void(T)> setter, T from, T to, double duration)
    {
        return add_step(duration, target.life(), nullptr,
                        [setter = std::move(setter), from, to](double k) { setter(mix(from, to, k)); });
    }
    Tween& tween_interval(double seconds);
    Tween& tween_callback(std::function<void()> fn);
    Tween& tween_callback(Object& receiver, std::function<void()> fn);

    // ---- how steps are placed and eased ------------------------------------------------------
    // The next step runs alongside the previous one.
    Tween& parallel();
    // Every following step runs alongside the previous one, until chain().
    Tween& set_parallel(bool parallel = true);
    // The next step waits for everything before it.
    Tween& chain();
    // Curve of the steps added from now on (default Linear, In).
    Tween& set_trans(Transition t);
    Tween& set_ease(Ease e);
    // Curve of the last step added.
    Tween& with(Transition t, Ease e);
    // Delay before the last step added starts, seconds.
    Tween& delay(double seconds);

    // ---- state ---------------------------------------------------------------------------------------
    // Stops it where it is: no further writes, no `finished`.
    void kill() { killed = true; }
    bool is_running() const { return !killed && !done_ && owner_alive(); }
    double elapsed() const { return elapsed_; }
    Signal<> finished;

    bool step(double dt) override;

    static float mix(float a, float b, double k) { return a + (b - a) * static_cast<float>(k); }
    static double mix(double a, double b, double k) { return a + (b - a) * k; }
    static Vec2 mix(Vec2 a, Vec2 b, double k) { return Vec2::lerp(a, b, static_cast<float>(k)); }
    static Color mix(Color a, Color b, double k) { return Color::lerp(a, b, static_cast<float>(k)); }

private:
    struct Step {
        double delay = 0.0;
        double duration = 0.0;
        std::shared_ptr<LifeToken> target;
        std::function<void()> on_start;
        std::function<void(double)> apply; // eased fraction
        std::function<void()> callback;
        Transition transition = Transition::Linear;
        Ease ease_kind = Ease::In;
        bool started = false, done = false;
    };
    struct Group {
        std::vector<Step> steps;
        double elapsed = 0.0;
    };

    Tween& add_step(double duration, std::shared_ptr<LifeToken> target, std::function<void()> on_start,
                    std::function<void(double)> apply);
    Tween& push(Step step);
    // Runs the current group by dt; returns the time left over once it completes, or a
    // negative number while it runs. False in `ok` when the tween died meanwhile.
    double run_group(Group& group, double dt, bool& ok);
    bool alive_now() const { return !killed && owner_alive() && life()->alive; }

    std::vector<Group> groups_;
    std::size_t current_ = 0;
    bool parallel_next_ = false;
    bool parallel_all_ = false;
    Transition default_trans_ = Transition::Linear;
    Ease default_ease_ = Ease::In;
    double elapsed_ = 0.0;
    bool done_ = false;
};

} // namespace qm
